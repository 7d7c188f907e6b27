#include "host/panel.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "host/error.h"

namespace host {
namespace {

Panel* active_panel = nullptr;

}  // namespace

Panel::Panel(Systems systems) {
  if (active_panel != nullptr) throw HostError("only one panel can be alive at a time");
  // Set before the systems are installed, so that Panel::active() already answers during their
  // install.
  active_panel = this;
  for (auto& system : systems) add_system(std::move(system));
}

Panel::~Panel() {
  while (!gauges_.empty()) {
    // A destructor reports nothing: a kill routine's complaint goes unheard
    // (the gauge is unloaded all the same).
    try {
      // unload takes the gauge off the list before it rethrows, so the loop ends even when kill
      // routines fail.
      unload(*gauges_.back());
    } catch (const HostError&) {
    }
  }
  // Clears the renderer's link back, since a renderer may outlive the panel and its destructor
  // follows that link.
  set_renderer(nullptr);
  active_panel = nullptr;
}

Panel& Panel::active() {
  if (active_panel == nullptr) throw HostError("no panel is alive");
  return *active_panel;
}

Gauge& Panel::load(const std::string& path, const std::string& expected_name) {
  auto gauge = std::make_unique<Gauge>(*this, path, expected_name);
  for (const auto& loaded : gauges_) {
    // The same gauge loaded twice shares its module's static header, so equal addresses reveal a
    // duplicate. The header is known only once the module is open; on a throw the new Gauge is
    // destroyed and its load undone.
    if (&loaded->header() == &gauge->header()) {
      throw HostError(path + " is loaded on the panel already (as " + loaded->path() + "): its gauge \"" +
                      gauge->name() + "\" has one instance");
    }
  }
  gauges_.push_back(std::move(gauge));
  return *gauges_.back();
}

Gauge& Panel::load_module(const std::string& module, const std::string& expected_name) {
  return load(program_folder() + "gauges/" + module_file_name(module), expected_name);
}

void Panel::unload(Gauge& gauge) {
  const auto loaded = [&gauge](const std::unique_ptr<Gauge>& held) { return held.get() == &gauge; };
  if (std::none_of(gauges_.begin(), gauges_.end(), loaded)) {
    throw HostError("unload of a gauge that is not on the panel");
  }
  // Goes to layout_ directly, because layout() would switch off the default row.
  layout_.remove(gauge);
  // The module goes whatever its kill routine reports, and the report follows.
  std::exception_ptr failure;
  // The kill routine runs while the gauge is still in gauges_, so the gauge_with_ lookups can find
  // it for services called from there.
  if (gauge.started()) {
    try {
      gauge.kill();
    } catch (const HostError&) {
      failure = std::current_exception();
    }
  }
  // Must precede the erase, which destroys the gauge that forget receives. After the erase the
  // caller's reference dangles.
  if (renderer_ != nullptr) renderer_->forget(gauge);
  std::erase_if(gauges_, loaded);
  if (failure) std::rethrow_exception(failure);
}

// Panel and renderer point at each other, and both links change together here. Cutting the old
// link first also leaves the renderer properly linked when it is set a second time.
void Panel::set_renderer(Renderer* renderer) {
  if (renderer_ != nullptr) renderer_->panel_ = nullptr;
  renderer_ = renderer;
  if (renderer_ != nullptr) renderer_->panel_ = this;
}

Renderer::~Renderer() {
  if (panel_ != nullptr) panel_->set_renderer(nullptr);
}

void Panel::run_frames(int count) {
  for (int i = 0; i < count; ++i) {
    ++frame_number_;
    for (const auto& system : systems_) system->advance(*this, frame_seconds_);
    // Errors left by the systems end the frame before any gauge runs, though frame_number_ has
    // already counted it. They are cleared before the throw so that the next frame does not report
    // them again.
    if (!stray_errors_.empty()) {
      std::string message = "a system's service call: " + stray_errors_.front();
      for (std::size_t e = 1; e < stray_errors_.size(); ++e) message += "; " + stray_errors_[e];
      stray_errors_.clear();
      throw HostError(message);
    }
    // A gauge that stops does not stop the others: the frame runs to its
    // end, then the first such error is reported.
    std::optional<HostError> stopped;
    for (const auto& gauge : gauges_) {
      try {
        gauge->run_frame();
      } catch (const HostError& error) {
        // Only a stopped gauge's error waits for the end of the frame; any other leaves at once,
        // and the gauges after it do not run.
        if (!gauge->stopped()) throw;
        if (!stopped) stopped = error;
      }
    }
    // Frames still due are dropped: if a gauge stops in the third of 10, the call throws after 3.
    if (stopped) throw *stopped;
  }
}

System* Panel::system(const std::string& name) {
  for (const auto& system : systems_) {
    if (system->name() == name) return system.get();
  }
  return nullptr;
}

void Panel::add_system(std::unique_ptr<System> system) {
  systems_.push_back(std::move(system));
  systems_.back()->install(*this);
}

void Panel::replace_system(const std::string& name, std::unique_ptr<System> system) {
  const auto found = std::find_if(systems_.begin(), systems_.end(),
                                  [&name](const std::unique_ptr<System>& held) { return held->name() == name; });
  if (found == systems_.end()) throw HostError("the panel has no system \"" + name + "\" to replace");
  // Has to happen while the old system still exists, as the assignment below destroys it. The new
  // one takes over its slot and so its turn in the advance order.
  key_events_.drop(found->get());
  *found = std::move(system);
  (*found)->install(*this);
}

Layout& Panel::layout() {
  default_layout_ = false;
  return layout_;
}

void Panel::set_layout(Layout layout) {
  if (layout.width < 0 || layout.height < 0 || layout.width > Layout::max_side || layout.height > Layout::max_side) {
    throw HostError("a panel of " + std::to_string(layout.width) + " x " + std::to_string(layout.height) +
                    " pixels: each side may have 0 to " + std::to_string(Layout::max_side));
  }
  default_layout_ = false;
  layout_ = std::move(layout);
}

void Panel::arrange() {
  if (!default_layout_) return;
  std::vector<Gauge*> loaded;
  for (const auto& gauge : gauges_) loaded.push_back(gauge.get());
  layout_ = Layout::row(loaded);
}

Hit Panel::hit_test(int x, int y, MouseButton button) const {
  const auto& placements = layout_.placements();
  for (auto placement = placements.rbegin(); placement != placements.rend(); ++placement) {
    if (!placement->box.contains(x, y)) continue;
    for (const auto& gauge : gauges_) {
      if (gauge.get() != placement->gauge) continue;
      const Point own = gauge_point(placement->box, gauge->size(), {x, y});
      return gauge->hit_test(own.x, own.y, button);
    }
  }
  return {};
}

Hit Panel::click(int x, int y, MouseButton button) {
  const Hit hit = hit_test(x, y, button);
  if (hit.gauge != nullptr) hit.gauge->click(hit.gauge_x, hit.gauge_y, button);
  // The hit describes the point as it was before the click acted.
  return hit;
}

Gauge* Panel::gauge_with_root(const frame::ElementHeader* root) {
  for (const auto& gauge : gauges_) {
    if (gauge->root() == root) return gauge.get();
  }
  return nullptr;
}

Gauge* Panel::gauge_with_header(const frame::GaugeHeader* header) {
  for (const auto& gauge : gauges_) {
    if (&gauge->header() == header) return gauge.get();
  }
  return nullptr;
}

Gauge* Panel::gauge_with_handle(const void* handle) {
  for (const auto& gauge : gauges_) {
    // Gauges from one module share its handle, so this finds the one loaded first.
    if (gauge->module_handle() == handle) return gauge.get();
  }
  return nullptr;
}

}  // namespace host
