#include "host/panel.h"

#include <algorithm>
#include <optional>

#include "host/error.h"
#include "host/simulation/systems.h"

namespace host {
namespace {

Panel* active_panel = nullptr;

}  // namespace

Panel::Panel() {
  if (active_panel != nullptr) throw HostError("only one panel can be alive at a time");
  active_panel = this;
  install_systems(*this);
}

Panel::~Panel() {
  gauges_.clear();
  active_panel = nullptr;
}

Panel& Panel::active() {
  if (active_panel == nullptr) throw HostError("no panel is alive");
  return *active_panel;
}

Gauge& Panel::load(const std::string& path, const std::string& expected_name) {
  gauges_.push_back(std::make_unique<Gauge>(*this, path, expected_name));
  return *gauges_.back();
}

Gauge& Panel::load_module(const std::string& module, const std::string& expected_name) {
  return load(program_folder() + "gauges/" + module_file_name(module), expected_name);
}

void Panel::unload(Gauge& gauge) {
  std::erase_if(gauges_, [&gauge](const std::unique_ptr<Gauge>& loaded) { return loaded.get() == &gauge; });
}

void Panel::run_frames(int count) {
  for (int i = 0; i < count; ++i) {
    for (const auto& advance : systems_) advance();
    // A gauge that stops does not stop the others: the frame runs to its
    // end, then the first such error is reported.
    std::optional<HostError> stopped;
    for (const auto& gauge : gauges_) {
      try {
        gauge->run_frame();
      } catch (const HostError& error) {
        if (!gauge->stopped()) throw;
        if (!stopped) stopped = error;
      }
    }
    if (stopped) throw *stopped;
  }
}

void Panel::on_frame(std::function<void()> advance) { systems_.push_back(std::move(advance)); }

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
    if (gauge->module_handle() == handle) return gauge.get();
  }
  return nullptr;
}

}  // namespace host
