#include "host/gauge.h"

#include <cstddef>
#include <filesystem>
#include <limits>

#include "host/error.h"
#include "host/panel.h"
#include "host/services.h"

namespace host {
namespace {

// More than any module holds: a list without its null end is refused.
constexpr std::size_t most_listed_gauges = 256;

// The gauges a Linkage lists: its array of GaugeHeader pointers runs on to
// a null pointer, however many gauges the module has.
std::vector<frame::GaugeHeader*> listed_gauges(const frame::ModuleLinkage& linkage, const std::string& path) {
  // The list is read in place from the member's offset, so its length comes from the null end and
  // not from the record's declaration.
  const auto* list = reinterpret_cast<frame::GaugeHeader* const*>(reinterpret_cast<const char*>(&linkage) +
                                                                  offsetof(frame::ModuleLinkage, gauges));
  std::vector<frame::GaugeHeader*> gauges;
  // The count of gauges kept so far is also the index of the next entry, so each push moves the
  // walk on by one.
  for (frame::GaugeHeader* header; (header = list[gauges.size()]) != nullptr;) {
    if (header->name == nullptr || header->element_list == nullptr) {
      throw HostError(path + " lists a gauge without a name or an element list in its Linkage");
    }
    gauges.push_back(header);
    // Tested after the push: 256 gauges pass and a 257th is refused, which bounds the walk over
    // the module's memory.
    if (gauges.size() > most_listed_gauges) throw HostError(path + " lists gauges in its Linkage without an end");
  }
  // Callers rely on this: listed_gauge takes front() without looking.
  if (gauges.empty()) throw HostError(path + " lists no gauge in its Linkage");
  return gauges;
}

frame::GaugeHeader* listed_gauge(const frame::ModuleLinkage& linkage, const std::string& path,
                                 const std::string& gauge_name) {
  const std::vector<frame::GaugeHeader*> gauges = listed_gauges(linkage, path);
  if (gauge_name.empty()) return gauges.front();
  std::string names;
  for (frame::GaugeHeader* header : gauges) {
    // The match is exact, case included, and the first of two gauges with the same name wins.
    // Names passed over are gathered for the error message.
    if (gauge_name == header->name) return header;
    names += std::string(names.empty() ? "" : ", ") + "\"" + header->name + "\"";
  }
  throw HostError(path + " holds no gauge \"" + gauge_name + "\" (it holds " + names + ")");
}

}  // namespace

Gauge::Gauge(Panel& panel, const std::string& path, const std::string& gauge_name)
    : panel_(panel), path_(path), library_(std::make_unique<Library>(path)) {
  // Both records are looked up and tested for null before either is read. A throw from here on
  // still releases the library, since library_ is already built.
  auto* linkage = static_cast<frame::ModuleLinkage*>(library_->symbol("Linkage"));
  auto* imports = static_cast<frame::ModuleImportTable*>(library_->symbol("ImportTable"));
  if (linkage == nullptr) throw HostError(path + " is not a gauge module: it exports no Linkage");
  if (imports == nullptr) throw HostError(path + " is not a gauge module: it exports no ImportTable");
  if (linkage->module_id != frame::linkage_module_id) {
    throw HostError(path + " is not a gauge module: its Linkage has module id " + std::to_string(linkage->module_id));
  }
  header_ = listed_gauge(*linkage, path, gauge_name);
  if (header_->version != frame::gauge_header_version) {
    throw HostError(path + " holds a gauge of header version " + std::to_string(header_->version) + ", not 610");
  }
  // The id is checked before the entry is written, so a module with another table layout is
  // refused unchanged.
  if (imports->entries[0].id != frame::panel_services_id) {
    throw HostError(path + " is not a gauge module: its ImportTable does not ask for the panel services");
  }
  // This writes into the module's own table, through which its routines reach the host, so it has
  // to happen before any of them runs.
  imports->entries[0].services = services_table();
}

// No kill routine runs here, so whoever unloads a gauge must look at started() and call kill
// first. Members go in reverse order, the elements and mouse areas before library_.
Gauge::~Gauge() = default;

std::vector<std::string> Gauge::module_gauge_names() const {
  const auto* linkage = static_cast<frame::ModuleLinkage*>(symbol("Linkage"));
  std::vector<std::string> names;
  for (const frame::GaugeHeader* header : listed_gauges(*linkage, path_)) names.push_back(header->name);
  return names;
}

void Gauge::report_errors(const char* routine) {
  // A service the routine called with what belongs to no gauge is its fault too.
  std::vector<std::string>& stray = panel_.stray_errors();
  // Stray errors join the gauge's own after them, so the gauge's own first error leads the
  // message.
  errors_.insert(errors_.end(), stray.begin(), stray.end());
  stray.clear();
  if (errors_.empty()) return;
  std::string message = std::string(name()) + " " + routine + ": " + errors_.front();
  for (std::size_t i = 1; i < errors_.size(); ++i) message += "; " + errors_[i];
  // Cleared before the throw, so the next routine doesn't report the same trouble again.
  errors_.clear();
  throw HostError(message);
}

void Gauge::query() { run("query", header_->query_routine); }
void Gauge::install() {
  // Whatever install took, kill gives back, even when install failed on the way.
  started_ = true;
  run("install", header_->install_routine, library_->handle());
  // Reached only when install reported no errors, as run throws otherwise.
  panel_.arrange();
}
void Gauge::initialize() { run("initialize", header_->initialize_routine); }
void Gauge::update() { run("update", header_->update_routine); }
void Gauge::generate(std::uint32_t phase) { run("generate", header_->generate_routine, phase); }
void Gauge::draw() { run("draw", header_->draw_routine); }
void Gauge::kill() {
  // Cleared before the routine runs, so a kill that throws doesn't leave the gauge marked as still
  // to be killed.
  started_ = false;
  run("kill", header_->kill_routine);
  panel_.arrange();
}

void Gauge::start() {
  install();
  initialize();
}

// An error in one step throws and skips the rest of this frame; the next frame begins again at
// update.
void Gauge::run_frame(std::uint32_t phase) {
  update();
  generate(phase);
  draw();
}

void Gauge::stop(const std::string& reason) {
  // The first reason is kept for stop_reason(), while each one is also queued for the running
  // routine to report.
  if (!stopped()) stop_reason_ = reason;
  errors_.push_back(reason);
}

Box Gauge::size() const {
  // The constructor refused a null element_list, but the root it points to may still be null.
  const ElementState* background = root() != nullptr ? elements_.find(root()) : nullptr;
  if (background == nullptr || background->bitmaps.empty()) return {};
  return {0, 0, background->bitmaps[0].width, background->bitmaps[0].height};
}

Hit Gauge::hit_test(int x, int y, MouseButton button) {
  Hit hit = mouse_.hit_test(x, y, button);
  // The mouse areas don't fill in which gauge they belong to, so it is set here, even when no area
  // was hit.
  hit.gauge = this;
  return hit;
}

std::optional<Point> Gauge::click_point(int area, MouseButton button) {
  const std::vector<const frame::MouseRect*> areas = mouse_.children();
  if (area < 1 || std::size_t(area) > areas.size()) return std::nullopt;
  const Box box = area_box(*areas[std::size_t(area) - 1]);
  const Box on_background = intersected(box, size());
  // Twice the centre, so that even and odd sizes compare in whole numbers.
  const std::int64_t centre_x = 2 * std::int64_t{box.x} + box.width;
  const std::int64_t centre_y = 2 * std::int64_t{box.y} + box.height;
  std::optional<Point> best;
  std::int64_t best_distance = std::numeric_limits<std::int64_t>::max();
  for (int y = on_background.y; y < on_background.y + on_background.height; ++y) {
    for (int x = on_background.x; x < on_background.x + on_background.width; ++x) {
      const std::int64_t dx = 2 * std::int64_t{x} + 1 - centre_x, dy = 2 * std::int64_t{y} + 1 - centre_y;
      if (dx * dx + dy * dy >= best_distance || mouse_.hit_test(x, y, button).area != area) continue;
      best_distance = dx * dx + dy * dy;
      best = Point{x, y};
    }
  }
  return best;
}

int Gauge::click(int x, int y, MouseButton button) {
  if (stopped()) return 0;
  const Hit hit = hit_test(x, y, button);
  // Acting on a hit may run the module's handler, so it goes through call_module as the routines
  // do. If that leaves errors, report_errors throws and no area number is returned.
  call_module(this, [&] { MouseAreas::act(hit, button, panel_.key_events()); });
  report_errors("click");
  return hit.area;
}

std::string Gauge::text(const frame::ElementHeader* element) const {
  const ElementState* state = elements_.find(element);
  if (state == nullptr || state->text.empty()) return {};
  // strnlen stops at the buffer's end, so text that fills it without a terminating null is still
  // returned whole.
  return std::string(state->text.data(), strnlen(state->text.data(), state->text.size()));
}

double Gauge::value(const frame::ElementHeader* element) const {
  const ElementState* state = elements_.find(element);
  // An unknown element also reads 0.0, which the caller can't tell from a real zero.
  return state != nullptr ? state->value : 0.0;
}

std::string Gauge::module() const { return std::filesystem::path(path_).stem().string(); }

}  // namespace host
