// Gauges moved, scaled, added and taken off the running panel.
#include <algorithm>

#include "host/error.h"
#include "live/bench_panel.h"
#include "panel_plan/panel_modules.h"

namespace live {
namespace {

// Returns null for a name no gauge has, which lay_out() reads as a gauge still to load.
host::Gauge* gauge_named(host::Panel& panel, const std::string& name) {
  for (const auto& gauge : panel.gauges()) {
    if (gauge->name() == name) return gauge.get();
  }
  return nullptr;
}

}  // namespace

// New gauges are loaded and run for a frame first, the layout is replaced next, and gauges the
// plan no longer names are unloaded last, so a load that fails leaves the old layout in place. A
// gauge whose name is already on the panel keeps running, whatever module the plan gives it.
std::vector<std::string> BenchPanel::lay_out(const tools::PanelPlan& plan) {
  std::vector<host::Gauge*> added;
  try {
    for (const tools::PlannedGauge& planned : plan.gauges) {
      if (gauge_named(panel_, planned.name) != nullptr) continue;
      host::Gauge& gauge = panel_.load(tools::module_choice(planned.module).path, planned.name);
      // Listed before start(), so that a gauge whose start or first frame throws is unloaded too.
      added.push_back(&gauge);
      gauge.start();
      gauge.run_frame();
    }
  } catch (...) {
    for (auto gauge = added.rbegin(); gauge != added.rend(); ++gauge) {
      try {
        panel_.unload(**gauge);
      } catch (const host::HostError&) {
        // What its kill routine reports is no part of why it was refused.
      }
    }
    throw;
  }
  host::Layout layout;
  layout.width = plan.width;
  layout.height = plan.height;
  for (const tools::PlannedGauge& planned : plan.gauges) layout.place(*gauge_named(panel_, planned.name), planned.box);
  std::vector<host::Gauge*> taken_off;
  for (const auto& gauge : panel_.gauges()) {
    if (!layout.box_of(*gauge)) taken_off.push_back(gauge.get());
  }
  panel_.set_layout(std::move(layout));
  std::vector<std::string> reports;
  // Only after set_layout(), when the panel's layout no longer places these gauges.
  for (host::Gauge* gauge : taken_off) {
    try {
      panel_.unload(*gauge);
    } catch (const host::HostError& error) {
      reports.push_back(error.what());
    }
  }
  follow_plots();
  return reports;
}

}  // namespace live
