// A panel as a file lists it: its size and each gauge's module, name and
// place. The file is TOML:
//
//   [panel]
//   width = 640
//   height = 300
//
//   [[gauge]]
//   module = "altimeter_gauge"   # a module of the build, or a module file's path
//   name = "TRaltimeter"         # optional: the gauge the module must hold
//   x = 10                       # panel pixels
//   y = 10
//   width = 150                  # optional, with height: drawn scaled to this size
//   height = 150
#pragma once

#include <string>
#include <vector>

#include "host/geometry.h"

namespace tools {

struct PlannedGauge {
  std::string module;
  std::string name;   // empty: whatever gauge the module holds
  host::Box box;      // width and height 0: the gauge's own size
  std::string where;  // "FILE:LINE:COLUMN: " of its [[gauge]] table, for messages; empty for a row
};

struct PanelPlan {
  int width = 0, height = 0;  // 0: the gauges in a row, the panel as large as the row
  std::vector<PlannedGauge> gauges;
};

// Reads a panel file. Throws UsageError "FILE:LINE:COLUMN: what is wrong"
// for a file that is not TOML or does not describe a panel, whose sides
// are at most host::Layout::max_side.
PanelPlan read_panel_file(const std::string& path);
// The same of a panel file's text; path names it in messages.
PanelPlan parse_panel(const std::string& text, const std::string& path);

// What is wrong with a gauge's box that leaves the panel.
std::string outside_panel(const host::Box& box, const PanelPlan& panel);

// The gauges in a row: the modules named, or the build's panel when none is.
PanelPlan row_plan(const std::vector<std::string>& modules);

}  // namespace tools
