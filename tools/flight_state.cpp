/*
 * Reads NAME=VALUE[UNIT] words into settings and words the messages about them.
 * parse_flight_setting splits the text, looks the variable up, converts the number to the
 * variable's first unit and hands it to checked. range_warning divides by the same scale to get
 * back the number the user typed. A setting keeps pointers to the host's variable and unit, which
 * must outlive it.
 */
#include "tools/flight_state.h"

#include <strings.h>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "host/simulation/systems.h"

namespace tools {
namespace {

std::string trimmed(const std::string& text) {
  // Text of nothing but blanks finds no first character, and substr at npos would throw, so it is
  // answered early.
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string unit_names(const host::FlightVariable& variable) {
  std::string names;
  for (const host::FlightUnit& unit : variable.units) names += (names.empty() ? "" : ", ") + unit.name;
  return names;
}

std::string variable_names() {
  std::string names;
  for (const host::FlightVariable& variable : host::flight_variables()) {
    names += (names.empty() ? "" : ", ") + variable.name;
  }
  return names;
}

// A value as the user gave it: in its first unit, and refused when the
// variable takes whole numbers and it is none.
FlightSetting checked(const host::FlightVariable& variable, const std::string& text, double value,
                      const host::FlightUnit* unit) {
  // The value is tested after its conversion, so a fraction in the given unit passes when it comes
  // out whole in the first unit. NaN and the infinities are refused here.
  if (variable.range.whole && !(std::isfinite(value) && std::trunc(value) == value)) {
    throw UsageError(variable.name + "=" + text + ": " + variable.name + " takes a whole number");
  }
  return {&variable, value, unit};
}

// Uses a stream's default of six significant figures: 12345.678 is shown as 12345.7.
std::string number_text(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

FlightSetting parse_flight_setting(const std::string& text) {
  // Without an = the whole text becomes the name and the value is left empty, which is refused
  // below as not a number if the name is known.
  const auto equals = text.find('=');
  const std::string name = trimmed(text.substr(0, equals));
  const host::FlightVariable* variable = host::find_flight_variable(name);
  if (variable == nullptr) {
    throw UsageError("unknown flight variable \"" + name + "\" (known: " + variable_names() + ")");
  }
  const std::string value = trimmed(equals == std::string::npos ? "" : text.substr(equals + 1));
  char* end = nullptr;
  // strtod sets errno on a failure but does not clear it, so an old ERANGE would look like this
  // number's.
  errno = 0;
  const double number = std::strtod(value.c_str(), &end);
  if (value.empty() || end == value.c_str()) {
    throw UsageError(name + "=" + value + ": \"" + value + "\" is not a number");
  }
  // ERANGE can also mean a number too small for a double; the test for infinity lets that one
  // through.
  const bool overflowed = errno == ERANGE && std::isinf(number);
  // end points to where the number stopped, inside value: of "29.92 inHg" it leaves " inHg",
  // trimmed to "inHg".
  const std::string unit = trimmed(end);
  const host::FlightUnit* given = nullptr;
  for (const host::FlightUnit& known : variable->units) {
    if (given == nullptr && !unit.empty() && strcasecmp(known.name.c_str(), unit.c_str()) == 0) given = &known;
  }
  const bool known_unit = unit.empty() || given != nullptr;
  const double scale = given != nullptr ? given->scale : 1;
  // An infinity is a value a user may ask for by name; a number too large for
  // a double, in the unit given or in the variable's own, is a slip.
  if (overflowed || (std::isfinite(number) && !std::isfinite(number * scale))) {
    throw UsageError(name + "=" + value + ": \"" + value + "\" is beyond the range of a number");
  }
  if (known_unit) return checked(*variable, value, number * scale, given);
  throw UsageError(name + "=" + value + ": unknown unit \"" + unit + "\" (" + name + " takes " + unit_names(*variable) +
                   ")");
}

std::string shown_range(const host::FlightVariable& variable) {
  const host::ValueRange& range = variable.range;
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

std::optional<std::string> range_warning(const FlightSetting& setting) {
  const host::FlightVariable& variable = *setting.variable;
  if (variable.range.shows(setting.value)) return std::nullopt;
  const host::FlightUnit& unit = setting.unit != nullptr ? *setting.unit : variable.units[0];
  const double number = setting.value / unit.scale;
  std::string text = variable.name + "=" + number_text(number) + " " + unit.name +
                     " is outside the instruments' range (" + shown_range(variable) + ")";
  // The number as typed, read in each other unit: 29.92 with no unit is
  // taken in millibars, and was surely meant in inches.
  std::vector<std::string> meant;
  for (const host::FlightUnit& other : variable.units) {
    // The typed number is tried as if it were in this unit: with a range of 900 to 1100 and a
    // scale of 33.86, 29.92 becomes 1013.1, which fits, so the unit is offered.
    if (&other != &unit && variable.range.shows(number * other.scale)) meant.push_back(number_text(number) + other.name);
  }
  for (std::size_t i = 0; i < meant.size(); ++i) text += (i == 0 ? ": did you mean " : " or ") + meant[i];
  if (!meant.empty()) text += "?";
  return text;
}

std::string flight_variable_list() {
  std::string list;
  for (const host::FlightVariable& variable : host::flight_variables()) {
    list += "  " + variable.name + " [" + unit_names(variable) + "]  " + variable.description + "\n";
  }
  return list;
}

}  // namespace tools
