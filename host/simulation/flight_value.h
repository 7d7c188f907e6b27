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

// For a value no instrument shows, what to tell the user: "latitude=123 deg
// is outside the instruments' range (-90 to 90 deg)"; where the number as
// given, read in another of the variable's units, is within it, that unit
// is suggested: "baro_setting=29.92 mb ...: did you mean 29.92inHg?". The
// value is in the first unit, and was given in `given` (null: in the first).
// Nothing for a value the instruments show.
std::optional<std::string> range_warning(const FlightVariable& variable, double value,
                                         const FlightUnit* given = nullptr);

}  // namespace host
