// A planned panel made real: its gauges loaded into a host panel, started
// and laid out where the plan puts them.
#pragma once

#include <vector>

#include "host/panel.h"
#include "host/panel_setup.h"
#include "panel_plan/flight_state.h"
#include "panel_plan/panel_file.h"

namespace tools {

// How a planned panel starts, as the live bench makes it, a replay of its
// capture makes it again and the render tool draws it: the plan's gauges
// loaded, the records of an aircraft ready to fly published where no system
// publishes them (a recorded session starts from the same state), the
// settings applied, the gauges laid out where the plan puts them. Loading
// throws host::RequestError for a module that is not there, and for a panel file's
// gauge that the host refuses (a gauge loaded twice, a name its module does
// not hold), at its [[gauge]] table; laying out, for a gauge whose own size
// leaves the panel. A plan without a panel size keeps the panel's own row.
host::PanelStart planned_start(const PanelPlan& plan, const std::vector<FlightSetting>& settings);

}  // namespace tools
