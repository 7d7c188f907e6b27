// What the page calls each mouse area, on hover and for a screen reader:
// the host's name for the key event a click on it sends ("GMT hours back"),
// else its gauge, number and cursor ("clock area 9, press").
#pragma once

#include <map>
#include <string>
#include <vector>

#include "panel_plan/panel_file.h"

namespace live {

// By gauge name, the areas in mouse-list order.
using AreaNames = std::map<std::string, std::vector<std::string>>;

// An area's key event is its own, or the one its handler sends, which only
// a click shows: each area of the plan's gauges is clicked once on a panel
// of their own, which is then thrown away. No other panel may be alive
// meanwhile. A plan whose gauges cannot run names nothing (the panel that
// runs them will say why).
AreaNames area_names(const tools::PanelPlan& plan);

// The name of an area that sends no key event the host knows: "clock area
// 9, press" for the clock_gauge module's ninth.
std::string plain_area_name(const std::string& module, int number, int cursor);

}  // namespace live
