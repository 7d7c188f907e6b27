// The host's flight variables as the API lists and sets them.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "host/panel.h"
#include "panel_plan/flight_state.h"

namespace live {

// [{"name", "units", "description", "value", "range": {"min", "max", "whole"}, "choices": [{"value", "label"}],
// "warning"}]: every variable of the registry, its value in its first unit
// (null while the record it lives in is not published), the values the
// instruments show (an open end null), named values where the variable has
// them, and what to tell the user of a value outside that range. The
// variables just set warn of the values as they were given.
nlohmann::json variables_json(host::Panel& panel, const std::vector<tools::FlightSetting>& just_set = {});
// The warning for a variable's value in its first unit, or null.
nlohmann::json value_warning(const host::FlightVariable& variable, const nlohmann::json& value);
// {"name": value} for every variable.
nlohmann::json variable_values(host::Panel& panel);

// {"altitude": "12390ft", "heading": 287}: each NAME and VALUE parsed as the
// render tool parses NAME=VALUE. Throws host::RequestError saying what is wrong.
std::vector<tools::FlightSetting> parse_settings(const nlohmann::json& body);

// Sets every one or none: when the host refuses a value, what the settings
// before it changed is put back and the HostError goes on to the caller.
void apply_settings(host::Panel& panel, const std::vector<tools::FlightSetting>& settings);

}  // namespace live
