/*
 * Judges a value against a variable's limits without setting it, and words the range its
 * instruments show. An empty answer from refusal means the value can be set.
 */
#include "host/simulation/flight_value.h"

#include <cmath>
#include <sstream>

namespace host {
namespace {

std::string number_text(double value, bool whole) {
  std::ostringstream text;
  if (whole) {
    // The stream's default six significant digits would turn 2147483647 into 2.14748e+09, so whole
    // limits are printed in full.
    text.precision(0);
    text << std::fixed;
  }
  text << value;
  return text.str();
}

}  // namespace

std::optional<std::string> refusal(const FlightVariable& variable, double value) {
  if (!std::isfinite(value)) return variable.name + " takes a finite number";
  // Either range may carry the flag: gmt_day has it in range alone, as its taken stays any_number.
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

}  // namespace host
