#include "panel_plan/flight_state.h"

#include <strings.h>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "host/simulation/flight_value.h"
#include "host/simulation/systems.h"

namespace tools {
namespace {

std::string trimmed(const std::string& text) {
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

// A value as the user gave it, in its first unit, unless the host would
// refuse it.
FlightSetting checked(const host::FlightVariable& variable, const std::string& text, double value,
                      const host::FlightUnit* unit) {
  if (const std::optional<std::string> refused = host::refusal(variable, value)) {
    throw UsageError(variable.name + "=" + text + ": " + *refused);
  }
  return {&variable, value, unit};
}

}  // namespace

FlightSetting parse_flight_setting(const std::string& text) {
  const auto equals = text.find('=');
  const std::string name = trimmed(text.substr(0, equals));
  const host::FlightVariable* variable = host::find_flight_variable(name);
  if (variable == nullptr) {
    throw UsageError("unknown flight variable \"" + name + "\" (known: " + variable_names() + ")");
  }
  const std::string value = trimmed(equals == std::string::npos ? "" : text.substr(equals + 1));
  char* end = nullptr;
  errno = 0;
  const double number = std::strtod(value.c_str(), &end);
  if (value.empty() || end == value.c_str()) {
    throw UsageError(name + "=" + value + ": \"" + value + "\" is not a number");
  }
  const bool overflowed = errno == ERANGE && std::isinf(number);
  if (!overflowed && !std::isfinite(number)) {
    throw UsageError(name + "=" + value + ": \"" + value + "\" is not a finite number");
  }
  const std::string unit = trimmed(end);
  const host::FlightUnit* given = nullptr;
  for (const host::FlightUnit& known : variable->units) {
    if (given == nullptr && !unit.empty() && strcasecmp(known.name.c_str(), unit.c_str()) == 0) given = &known;
  }
  const bool known_unit = unit.empty() || given != nullptr;
  const double scale = given != nullptr ? given->scale : 1;
  // A number too large for a double, in the unit given or in the variable's
  // own.
  if (overflowed || !std::isfinite(number * scale)) {
    throw UsageError(name + "=" + value + ": \"" + value + "\" is beyond the range of a number");
  }
  if (known_unit) return checked(*variable, value, number * scale, given);
  throw UsageError(name + "=" + value + ": unknown unit \"" + unit + "\" (" + name + " takes " + unit_names(*variable) +
                   ")");
}

std::optional<std::string> range_warning(const FlightSetting& setting) {
  return host::range_warning(*setting.variable, setting.value, setting.unit);
}

std::string flight_variable_list() {
  std::string list;
  for (const host::FlightVariable& variable : host::flight_variables()) {
    list += "  " + variable.name + " [" + unit_names(variable) + "]  " + variable.description + "\n";
  }
  return list;
}

}  // namespace tools
