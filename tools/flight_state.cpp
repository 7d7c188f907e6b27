#include "tools/flight_state.h"

#include <cstdlib>
#include <strings.h>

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
  const double number = std::strtod(value.c_str(), &end);
  if (value.empty() || end == value.c_str()) {
    throw UsageError(name + "=" + value + ": \"" + value + "\" is not a number");
  }
  const std::string unit = trimmed(end);
  if (unit.empty()) return {variable, number};
  for (const host::FlightUnit& known : variable->units) {
    if (strcasecmp(known.name.c_str(), unit.c_str()) == 0) return {variable, number * known.scale};
  }
  throw UsageError(name + "=" + value + ": unknown unit \"" + unit + "\" (" + name + " takes " + unit_names(*variable) +
                   ")");
}

std::string flight_variable_list() {
  std::string list;
  for (const host::FlightVariable& variable : host::flight_variables()) {
    list += "  " + variable.name + " [" + unit_names(variable) + "]  " + variable.description + "\n";
  }
  return list;
}

}  // namespace tools
