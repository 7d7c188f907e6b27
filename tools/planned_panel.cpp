/*
 * Turns a panel plan into loaded gauges and a box for each. planned_layout pairs gauges with the
 * plan by index, so it must be given the list in the order load_planned_gauges returns it.
 */
#include "tools/planned_panel.h"

#include "tools/flight_state.h"
#include "tools/panel_modules.h"

namespace tools {

std::vector<host::Gauge*> load_planned_gauges(host::Panel& panel, const PanelPlan& plan) {
  // Paths are looked up before the first load, so a missing module stops the work with no gauge
  // loaded.
  std::vector<std::string> paths;
  for (const PlannedGauge& gauge : plan.gauges) {
    try {
      paths.push_back(module_path(gauge.module));
    } catch (const UsageError& error) {
      throw UsageError(gauge.where + error.what());
    }
  }
  std::vector<host::Gauge*> gauges;
  for (std::size_t i = 0; i < paths.size(); ++i) gauges.push_back(&panel.load(paths[i], plan.gauges[i].name));
  return gauges;
}

PanelLayout planned_layout(const PanelPlan& plan, const std::vector<host::Gauge*>& gauges) {
  if (plan.width == 0) return PanelLayout::row({gauges.begin(), gauges.end()});
  PanelLayout layout{plan.width, plan.height, {}};
  for (std::size_t i = 0; i < gauges.size(); ++i) {
    host::Box box = plan.gauges[i].box;
    // A width of 0 asks for the gauge's own size, known only from the gauge itself, so the fit is
    // tested here: x 10 with width 150 needs a panel at least 160 wide.
    if (box.width == 0) {
      const host::Box own = own_box(*gauges[i]);
      box.width = own.width;
      box.height = own.height;
      if (box.x + box.width > plan.width || box.y + box.height > plan.height) {
        throw UsageError(plan.gauges[i].where + outside_panel(box, plan));
      }
    }
    layout.placements.push_back({gauges[i], box});
  }
  return layout;
}

}  // namespace tools
