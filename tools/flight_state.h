// A flight state as a user writes it: NAME=VALUE[UNIT] for any flight
// variable of the host's systems.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "host/simulation/flight_variable.h"

namespace tools {

// A request the tool cannot make sense of; the message says what is wrong.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& what) : std::runtime_error(what) {}
};

struct FlightSetting {
  const host::FlightVariable* variable;
  double value;                           // in the variable's first unit
  const host::FlightUnit* unit = nullptr;  // the unit it was given in; null: none given
};

// Parses "altitude=12000ft", "latitude=51.5" (the variable's first unit) or
// "baro=29.92 inHg"; units match whatever their case. Throws UsageError for
// an unknown variable or unit, for a value that is not a number or is
// beyond a double's range, and for a fraction given to a whole-numbered
// variable. NaN and the infinities ("nan", "inf") are numbers.
FlightSetting parse_flight_setting(const std::string& text);

// What the instruments show of a variable: "-90 to 90 deg".
std::string shown_range(const host::FlightVariable& variable);

// For a value no instrument shows, what to tell the user: "latitude=123 deg
// is outside the instruments' range (-90 to 90 deg)"; where the same number
// in another of the variable's units is within it, that unit is suggested:
// "baro_setting=29.92 mb ...: did you mean 29.92inHg?". Nothing for a value
// the instruments show.
std::optional<std::string> range_warning(const FlightSetting& setting);

// Every flight variable with its units, one a line, for the user.
std::string flight_variable_list();

}  // namespace tools
