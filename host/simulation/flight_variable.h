// A flight variable that a user can set by name: the host turns the value in
// its unit into what the gauges read (tokens, named record fields).
#pragma once

#include <functional>
#include <optional>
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

// Where a variable sensibly lies, in its first unit: a control's slider.
struct FlightRange {
  double low, high;
};

// One meaning of a word that holds only a few (the electrical state).
struct FlightChoice {
  double value;
  std::string label;
};

struct FlightVariable {
  std::string name;                // "latitude"
  std::vector<FlightUnit> units;   // the first is the one set receives
  std::string description;         // one line for the variable list
  std::function<void(Panel&, double)> set;
  // What the gauges read now, in the first unit; nothing while the record
  // the variable lives in is not published.
  std::function<std::optional<double>(Panel&)> read = {};
  std::optional<FlightRange> range = {};
  std::vector<FlightChoice> choices = {};
};

}  // namespace host
