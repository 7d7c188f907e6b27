// A flight variable that a user can set by name: the host turns the value in
// its unit into what the gauges read (tokens, named record fields).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace host {

class Panel;

struct FlightVariable {
  std::string name;         // "latitude"
  std::string unit;         // "deg"
  std::string description;  // one line for the variable list
  std::function<void(Panel&, double)> set;
};

}  // namespace host
