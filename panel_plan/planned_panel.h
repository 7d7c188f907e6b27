// A planned panel made real: its gauges loaded into a host panel and laid
// out where the plan puts them.
#pragma once

#include <vector>

#include "host/panel.h"
#include "panel_plan/flight_state.h"
#include "panel_plan/panel_file.h"

namespace tools {

// Loads every planned gauge, in the plan's order, without starting it:
// flight settings go in first, because the gauges bind what the systems
// publish when they start. Throws UsageError for a module that is not there,
// and for a panel file's gauge that the host refuses (a gauge loaded twice,
// a name its module does not hold), at its [[gauge]] table.
std::vector<host::Gauge*> load_planned_gauges(host::Panel& panel, const PanelPlan& plan);

// Places the started gauges at the plan's boxes (their own size where the
// plan gives none); a plan without a panel size leaves the panel's own row.
// Throws UsageError for a gauge whose own size leaves the panel.
void lay_out_planned(host::Panel& panel, const PanelPlan& plan, const std::vector<host::Gauge*>& gauges);

// The whole start of a planned panel, as the live bench makes it and a
// replay of its capture makes it again: the gauges loaded, the records of an
// aircraft ready to fly published where no system publishes them (a
// recorded session starts from the same state), the settings applied, the
// gauges started and laid out.
std::vector<host::Gauge*> start_planned_panel(host::Panel& panel, const PanelPlan& plan,
                                              const std::vector<FlightSetting>& settings);

}  // namespace tools
