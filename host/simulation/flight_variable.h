// A flight variable that a user can set by name: the host turns the value in
// its unit into what the gauges read (tokens, named record fields).
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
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

// The values of a variable that the instruments can show, in its first
// unit, both ends included. Others are still set (a user may want to see
// what a gauge makes of them) but are worth a warning; a whole-numbered
// variable takes only whole numbers.
struct ValueRange {
  double min, max;
  bool whole = false;

  bool shows(double value) const { return value >= min && value <= max; }
};

constexpr double unbounded = std::numeric_limits<double>::infinity();
constexpr ValueRange any_number = {-unbounded, unbounded};
// An int32 word, every value of which means something to the gauges.
constexpr ValueRange any_int32 = {double(std::numeric_limits<std::int32_t>::min()),
                                  double(std::numeric_limits<std::int32_t>::max()), true};

// One meaning of a word that holds only a few (the electrical state).
struct FlightChoice {
  double value;
  std::string label;
};

struct FlightVariable {
  std::string name;               // "latitude"
  std::vector<FlightUnit> units;  // the first is the one set receives
  std::string description;        // one line for the variable list
  std::function<void(Panel&, double)> set;
  ValueRange range;
  // What the gauges read now, in the first unit; nothing while the record
  // the variable lives in is not published.
  std::function<std::optional<double>(Panel&)> read = {};
  std::vector<FlightChoice> choices = {};
  // What set takes: the values of the word or field the variable is written
  // to. set throws HostError for others (host/simulation/flight_value.h says
  // so before).
  ValueRange taken = any_number;
};

}  // namespace host
