// A value given to a flight variable, judged before it is set: what the
// host would refuse, and what no instrument shows.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/simulation/flight_variable.h"

namespace host {

// A value as it was given to a variable: in the variable's first unit, with
// the unit it was given in (null: none was named).
struct GivenValue {
  double value;
  const FlightUnit* unit = nullptr;
};

// A value refused as given: the message says why. A fault of the unit is
// told apart from one of the number, for a file that names them apart.
class FlightValueError : public std::runtime_error {
 public:
  enum class Fault { number, unit };
  FlightValueError(Fault kind, const std::string& what) : std::runtime_error(what), fault(kind) {}
  Fault fault;
};

// The one reading of a value with a unit, for the command line, the live
// panel's API and the files alike. `number` in the unit named `unit`
// (matched whatever its case; empty: the first) as the variable's first
// unit. Throws FlightValueError for an unknown unit, a number beyond a
// double's range in the first unit, or a value the host refuses (below).
GivenValue given_value(const FlightVariable& variable, double number, std::string_view unit);

// The same of a value as text, its number and then its unit: "12000ft",
// "29.92 inHg", "51.5". The number must be finite ("nan" and "inf" are
// none) and within a double's range.
GivenValue parse_given_value(const FlightVariable& variable, std::string_view text);

// The names of the variable's units: "mb, inHg".
std::string unit_names(const FlightVariable& variable);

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
