/*
 * Parses the NAME=VALUE text of a flight setting against the host's registry, and words the range
 * warnings and the variable list. A parsed setting keeps a pointer to its registry entry and the
 * unit found with the value, which range_warning later hands back to the host.
 */
#include "panel_plan/flight_state.h"

#include "host/simulation/flight_value.h"
#include "host/simulation/systems.h"

namespace tools {
namespace {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  // Blank text returns here, as substr would throw when given npos as its start.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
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
  // Only the first equals sign splits, so a later one stays in the value. Without one, the whole
  // text is the name and the value is empty, which parse_given_value then judges.
  const auto equals = text.find('=');
  const std::string name = trimmed(text.substr(0, equals));
  const host::FlightVariable* variable = host::find_flight_variable(name);
  if (variable == nullptr) {
    throw host::RequestError("unknown flight variable \"" + name + "\" (known: " + variable_names() + ")");
  }
  const std::string value = trimmed(equals == std::string::npos ? "" : text.substr(equals + 1));
  try {
    const host::GivenValue given = host::parse_given_value(*variable, value);
    return {variable, given.value, given.unit};
  } catch (const host::FlightValueError& refused) {
    // Rethrown as a RequestError with the trimmed name and value in front, so the message shows
    // which setting was refused.
    throw host::RequestError(name + "=" + value + ": " + refused.what());
  }
}

std::optional<std::string> range_warning(const FlightSetting& setting) {
  return host::range_warning(*setting.variable, setting.value, setting.unit);
}

std::string flight_variable_list() {
  std::string list;
  for (const host::FlightVariable& variable : host::flight_variables()) {
    list += "  " + variable.name + " [" + host::unit_names(variable) + "]  " + variable.description + "\n";
  }
  return list;
}

}  // namespace tools
