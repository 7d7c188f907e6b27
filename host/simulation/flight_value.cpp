/*
 * Turns a number or text with an optional unit into a value in the variable's first unit, and
 * words the messages for values that are refused or merely out of sight. Text is split into number
 * and unit and handed to given_value, which scales it and asks refusal whether it can be set.
 * range_warning is separate and refuses nothing: a caller passes it the value and unit that
 * given_value returned.
 */
#include "host/simulation/flight_value.h"

#include <strings.h>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace host {
namespace {

// Without the fixed format a stream keeps six digits, and 2147483647 would read 2.14748e+09.
std::string number_text(double value, bool whole) {
  std::ostringstream text;
  if (whole) {
    text.precision(0);
    text << std::fixed;
  }
  text << value;
  return text.str();
}

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

}  // namespace

std::string unit_names(const FlightVariable& variable) {
  std::string names;
  for (const FlightUnit& unit : variable.units) names += (names.empty() ? "" : ", ") + unit.name;
  return names;
}

GivenValue given_value(const FlightVariable& variable, double number, std::string_view unit) {
  using Fault = FlightValueError::Fault;
  const FlightUnit* given = nullptr;
  if (!unit.empty()) {
    const std::string name(unit);
    for (const FlightUnit& known : variable.units) {
      if (strcasecmp(known.name.c_str(), name.c_str()) == 0) {
        given = &known;
        break;
      }
    }
    if (given == nullptr) {
      throw FlightValueError(Fault::unit, "unknown unit \"" + name + "\" (" + variable.name + " takes " +
                                              unit_names(variable) + ")");
    }
  }
  // The scale leads to the first unit: 90 min at 1/60 becomes 1.5 h.
  const double value = number * (given != nullptr ? given->scale : 1);
  // A scale of 1 cannot make a finite number infinite, so given is not null inside this branch.
  if (std::isfinite(number) && !std::isfinite(value)) {
    throw FlightValueError(Fault::number, number_text(number, false) + " " + given->name +
                                              " is beyond the range of a number in " + variable.units[0].name);
  }
  if (const std::optional<std::string> refused = refusal(variable, value)) {
    throw FlightValueError(Fault::number, *refused);
  }
  // The unit points into variable.units and is valid only as long as that vector stays unchanged.
  return {value, given};
}

GivenValue parse_given_value(const FlightVariable& variable, std::string_view text) {
  using Fault = FlightValueError::Fault;
  const std::string value = trimmed(text);
  char* end = nullptr;
  // strtod sets errno on failure but does not clear it, so an old ERANGE would be taken for this
  // number's.
  errno = 0;
  const double number = std::strtod(value.c_str(), &end);
  if (value.empty() || end == value.c_str()) throw FlightValueError(Fault::number, "\"" + value + "\" is not a number");
  // ERANGE also reports numbers too small for a double, such as 1e-400; the infinity test lets
  // those through.
  if (errno == ERANGE && std::isinf(number)) {
    throw FlightValueError(Fault::number, "\"" + value + "\" is beyond the range of a number");
  }
  if (!std::isfinite(number)) throw FlightValueError(Fault::number, "\"" + value + "\" is not a finite number");
  // end points into value just past the number: "12000ft" leaves "ft", and "51.5" leaves an empty
  // unit.
  return given_value(variable, number, trimmed(end));
}

std::optional<std::string> refusal(const FlightVariable& variable, double value) {
  // Has to come first: an infinity equals its own trunc and would pass as whole.
  if (!std::isfinite(value)) return variable.name + " takes a finite number";
  const bool whole = variable.range.whole || variable.taken.whole;
  if (whole && std::trunc(value) != value) return variable.name + " takes a whole number";
  // Tests taken, not range: for an int32 word 2.5 fails above as not whole, and 3000000000 fails
  // here.
  if (!variable.taken.shows(value)) {
    return variable.name + " takes a " + (whole ? "whole " : "") + "number from " +
           number_text(variable.taken.min, whole) + " to " + number_text(variable.taken.max, whole);
  }
  return std::nullopt;
}

std::string shown_range(const FlightVariable& variable) {
  const ValueRange& range = variable.range;
  std::ostringstream text;
  if (std::isinf(range.min) && std::isinf(range.max)) {
    text << "any number";
  } else if (std::isinf(range.max)) {
    text << "from " << range.min;
  } else {
    text << range.min << " to " << range.max;
  }
  text << " " << variable.units[0].name;
  return text.str();
}

std::optional<std::string> range_warning(const FlightVariable& variable, double value, const FlightUnit* given) {
  if (variable.range.shows(value)) return std::nullopt;
  const FlightUnit& unit = given != nullptr ? *given : variable.units[0];
  // Undoes the scaling to get back the number as typed, give or take rounding that the six printed
  // digits hide.
  const double number = value / unit.scale;
  std::string text = variable.name + "=" + number_text(number, false) + " " + unit.name +
                     " is outside the instruments' range (" + shown_range(variable) + ")";
  // The number as typed, read in each other unit: 29.92 with no unit is
  // taken in millibars, and was surely meant in inches.
  std::vector<std::string> meant;
  for (const FlightUnit& other : variable.units) {
    // 29.92 × 33.8638866667 is about 1013.2, inside 850 to 1100, so inHg is offered. The unit
    // already used is skipped by address, which works because given points into the same vector.
    if (&other != &unit && variable.range.shows(number * other.scale)) {
      meant.push_back(number_text(number, false) + other.name);
    }
  }
  for (std::size_t i = 0; i < meant.size(); ++i) text += (i == 0 ? ": did you mean " : " or ") + meant[i];
  if (!meant.empty()) text += "?";
  return text;
}

}  // namespace host
