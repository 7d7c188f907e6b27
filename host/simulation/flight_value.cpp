#include "host/simulation/flight_value.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace host {
namespace {

std::string number_text(double value, bool whole) {
  std::ostringstream text;
  if (whole) {
    text.precision(0);
    text << std::fixed;
  }
  text << value;
  return text.str();
}

}  // namespace

std::optional<std::string> refusal(const FlightVariable& variable, double value) {
  if (!std::isfinite(value)) return variable.name + " takes a finite number";
  const bool whole = variable.range.whole || variable.taken.whole;
  if (whole && std::trunc(value) != value) return variable.name + " takes a whole number";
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
  const double number = value / unit.scale;
  std::string text = variable.name + "=" + number_text(number, false) + " " + unit.name +
                     " is outside the instruments' range (" + shown_range(variable) + ")";
  // The number as typed, read in each other unit: 29.92 with no unit is
  // taken in millibars, and was surely meant in inches.
  std::vector<std::string> meant;
  for (const FlightUnit& other : variable.units) {
    if (&other != &unit && variable.range.shows(number * other.scale)) {
      meant.push_back(number_text(number, false) + other.name);
    }
  }
  for (std::size_t i = 0; i < meant.size(); ++i) text += (i == 0 ? ": did you mean " : " or ") + meant[i];
  if (!meant.empty()) text += "?";
  return text;
}

}  // namespace host
