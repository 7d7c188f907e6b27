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
//
//   [flightgear]                 # optional: FlightGear flies the panel
//   address = "127.0.0.1:5500"   # [ADDR:]PORT: FlightGear's address, the panel's UDP port
//   http_port = 5501             # FlightGear's --httpd port, for the knobs' commands
#pragma once

#include <optional>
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

// Where the panel hears FlightGear's generic protocol and where FlightGear
// takes the knobs' commands.
struct FlightGearLink {
  std::string address = "127.0.0.1";  // FlightGear's: datagrams from any other are ignored
  unsigned short port = 5500;         // the panel's UDP port
  unsigned short http_port = 5501;    // FlightGear's HTTP interface (fgfs --httpd)
  std::string capture;                // a file the datagrams taken are written to; empty for none
};

struct PanelPlan {
  int width = 0, height = 0;  // 0: the gauges in a row, the panel as large as the row
  std::vector<PlannedGauge> gauges;
  std::optional<FlightGearLink> flightgear = {};
};

// "[ADDR:]PORT", ADDR an IPv4 address (default 127.0.0.1), into the link.
// Throws host::RequestError saying what is wrong.
void parse_flightgear_address(const std::string& text, FlightGearLink& link);
// A port number from 1 to 65535; `what` names it in the message.
unsigned short port_number(const std::string& text, const std::string& what);

// Reads a panel file. Throws host::RequestError "FILE:LINE:COLUMN: what is wrong"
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
