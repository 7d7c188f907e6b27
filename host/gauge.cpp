#include "host/gauge.h"

#include "host/error.h"
#include "host/panel.h"
#include "host/services.h"

namespace host {

Gauge::Gauge(Panel& panel, const std::string& path, const std::string& expected_name)
    : panel_(panel), path_(path), library_(std::make_unique<Library>(path)) {
  auto* linkage = static_cast<frame::ModuleLinkage*>(library_->symbol("Linkage"));
  auto* imports = static_cast<frame::ModuleImportTable*>(library_->symbol("ImportTable"));
  if (linkage == nullptr) throw HostError(path + " is not a gauge module: it exports no Linkage");
  if (imports == nullptr) throw HostError(path + " is not a gauge module: it exports no ImportTable");
  if (linkage->module_id != frame::linkage_module_id) {
    throw HostError(path + " is not a gauge module: its Linkage has module id " + std::to_string(linkage->module_id));
  }
  header_ = linkage->gauges[0];
  if (header_ == nullptr || header_->name == nullptr || header_->element_list == nullptr) {
    throw HostError(path + " lists no gauge in its Linkage");
  }
  if (header_->version != frame::gauge_header_version) {
    throw HostError(path + " holds a gauge of header version " + std::to_string(header_->version) + ", not 610");
  }
  if (!expected_name.empty() && expected_name != header_->name) {
    throw HostError(path + " holds the gauge \"" + header_->name + "\", not \"" + expected_name + "\"");
  }
  if (imports->entries[0].id != frame::panel_services_id) {
    throw HostError(path + " is not a gauge module: its ImportTable does not ask for the panel services");
  }
  imports->entries[0].services = services_table();
}

Gauge::~Gauge() = default;

void Gauge::report_errors(const char* routine) {
  // A service the routine called with what belongs to no gauge is its fault too.
  std::vector<std::string>& stray = panel_.stray_errors();
  errors_.insert(errors_.end(), stray.begin(), stray.end());
  stray.clear();
  if (errors_.empty()) return;
  std::string message = std::string(name()) + " " + routine + ": " + errors_.front();
  for (std::size_t i = 1; i < errors_.size(); ++i) message += "; " + errors_[i];
  errors_.clear();
  throw HostError(message);
}

void Gauge::query() { run("query", header_->query_routine); }
void Gauge::install() {
  // Whatever install took, kill gives back, even when install failed on the way.
  started_ = true;
  run("install", header_->install_routine, library_->handle());
  panel_.arrange();
}
void Gauge::initialize() { run("initialize", header_->initialize_routine); }
void Gauge::update() { run("update", header_->update_routine); }
void Gauge::generate(std::uint32_t phase) { run("generate", header_->generate_routine, phase); }
void Gauge::draw() { run("draw", header_->draw_routine); }
void Gauge::kill() {
  started_ = false;
  run("kill", header_->kill_routine);
  panel_.arrange();
}

void Gauge::start() {
  install();
  initialize();
}

void Gauge::run_frame(std::uint32_t phase) {
  update();
  generate(phase);
  draw();
}

Box Gauge::size() const {
  const ElementState* background = root() != nullptr ? elements_.find(root()) : nullptr;
  if (background == nullptr || background->bitmaps.empty()) return {};
  return {0, 0, background->bitmaps[0].width, background->bitmaps[0].height};
}

Hit Gauge::hit_test(int x, int y, MouseButton button) {
  Hit hit = mouse_.hit_test(x, y, button);
  hit.gauge = this;
  return hit;
}

int Gauge::click(int x, int y, MouseButton button) {
  const Hit hit = hit_test(x, y, button);
  MouseAreas::act(hit, button, panel_.key_events());
  report_errors("click");
  return hit.area;
}

std::string Gauge::text(const frame::ElementHeader* element) const {
  const ElementState* state = elements_.find(element);
  if (state == nullptr || state->text.empty()) return {};
  return std::string(state->text.data(), strnlen(state->text.data(), state->text.size()));
}

double Gauge::value(const frame::ElementHeader* element) const {
  const ElementState* state = elements_.find(element);
  return state != nullptr ? state->value : 0.0;
}

}  // namespace host
