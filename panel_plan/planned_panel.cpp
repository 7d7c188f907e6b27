/*
 * Turns a plan and flight settings into the callbacks that bring up a host panel. Loading returns
 * the gauges in plan order, and layout matches them to the plan's boxes by index, so the list must
 * keep that order. The settings go in through a callback of their own.
 */
#include "panel_plan/planned_panel.h"

#include "host/error.h"
#include "panel_plan/flight_state.h"
#include "panel_plan/panel_modules.h"

namespace tools {
namespace {

std::vector<host::Gauge*> load_planned_gauges(host::Panel& panel, const PanelPlan& plan) {
  // All modules are resolved before this function loads any, so a missing file is reported before
  // the panel is changed.
  std::vector<ModuleChoice> choices;
  for (const PlannedGauge& gauge : plan.gauges) {
    try {
      choices.push_back(module_choice(gauge.module));
    } catch (const host::RequestError& error) {
      throw host::RequestError(gauge.where + error.what());
    }
    // A name in the plan wins over one given after a ! in the module.
    if (!gauge.name.empty()) choices.back().gauge = gauge.name;
  }
  std::vector<host::Gauge*> gauges;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    try {
      gauges.push_back(&panel.load(choices[i].path, choices[i].gauge));
    } catch (const host::HostError& refused) {
      // A panel file's gauge is refused at its [[gauge]] table.
      if (plan.gauges[i].where.empty()) throw;
      throw host::RequestError(plan.gauges[i].where + refused.what());
    }
  }
  return gauges;
}

void lay_out_planned(host::Panel& panel, const PanelPlan& plan, const std::vector<host::Gauge*>& gauges) {
  if (plan.width == 0) return;
  host::Layout layout;
  layout.width = plan.width;
  layout.height = plan.height;
  for (std::size_t i = 0; i < gauges.size(); ++i) {
    host::Box box = plan.gauges[i].box;
    // Width 0 implies height 0 here, as planned_gauge refuses one without the other.
    if (box.width == 0) {
      box.width = gauges[i]->size().width;
      box.height = gauges[i]->size().height;
      if (box.x + box.width > plan.width || box.y + box.height > plan.height) {
        throw host::RequestError(plan.gauges[i].where + outside_panel(box, plan));
      }
    }
    layout.place(*gauges[i], box);
  }
  panel.set_layout(std::move(layout));
}

}  // namespace

host::PanelStart planned_start(const PanelPlan& plan, const std::vector<FlightSetting>& settings) {
  host::PanelStart start;
  // Each callback holds its own copy, so start can outlive the caller's plan and settings list.
  start.load = [plan](host::Panel& panel) { return load_planned_gauges(panel, plan); };
  start.set_inputs = [settings](host::Panel& panel) {
    for (const FlightSetting& setting : settings) setting.variable->set(panel, setting.value);
  };
  start.lay_out = [plan](host::Panel& panel, const std::vector<host::Gauge*>& gauges) {
    lay_out_planned(panel, plan, gauges);
  };
  return start;
}

}  // namespace tools
