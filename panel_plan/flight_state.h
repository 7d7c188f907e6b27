// A flight state as a user writes it: NAME=VALUE[UNIT] for any flight
// variable of the host's systems.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "host/request_error.h"
#include "host/simulation/flight_variable.h"

namespace tools {

struct FlightSetting {
  const host::FlightVariable* variable;
  double value;                           // in the variable's first unit
  const host::FlightUnit* unit = nullptr;  // the unit it was given in; null: none given
};

// Parses "altitude=12000ft", "latitude=51.5" (the variable's first unit) or
// "baro=29.92 inHg"; units match whatever their case. Throws host::RequestError for
// an unknown variable or unit, for a value that is not a finite number
// ("nan" and "inf" are none) or is beyond a double's range, and for a value
// the host would refuse (host/simulation/flight_value.h): a fraction given to
// a whole-numbered variable, a number its word cannot hold.
FlightSetting parse_flight_setting(const std::string& text);

// The warning for a value no instrument shows (host::range_warning), of the
// setting as it was given.
std::optional<std::string> range_warning(const FlightSetting& setting);

// Every flight variable with its units, one a line, for the user.
std::string flight_variable_list();

}  // namespace tools
