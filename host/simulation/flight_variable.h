// A flight variable that a user can set by name: the host turns the value in
// its unit into what the gauges read (tokens, named record fields).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace host {

class Panel;

// A unit the variable may be given in: value × scale is the value in the
// variable's first unit.
struct FlightUnit {
  std::string name;  // "ft", "mb", "inHg", "deg"
  double scale = 1;
};

struct FlightVariable {
  std::string name;                // "latitude"
  std::vector<FlightUnit> units;   // the first is the one set receives
  std::string description;         // one line for the variable list
  std::function<void(Panel&, double)> set;
};

}  // namespace host
