// A value given to a flight variable, judged before it is set: what the
// host would refuse, and what no instrument shows.
#pragma once

#include <optional>
#include <string>

#include "host/simulation/flight_variable.h"

namespace host {

// Why the variable cannot be set to the value (in its first unit), or
// nothing when it can: a value must be finite, a whole number for a
// whole-numbered variable, and one that the variable's word or field holds.
// A value beyond what the instruments show is still set.
std::optional<std::string> refusal(const FlightVariable& variable, double value);

// What the instruments show of a variable: "-90 to 90 deg".
std::string shown_range(const FlightVariable& variable);

}  // namespace host
