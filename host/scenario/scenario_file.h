// Scenario files: TOML, read with toml++. A file with any error is refused
// whole, with the line, column and what is wrong; the README describes the
// format.
#pragma once

#include <string>

#include "host/scenario/scenario.h"

namespace host::scenario {

// Reads the scenario; source names the file in messages.
Scenario parse_scenario(const std::string& text, const std::string& source);
Scenario read_scenario_file(const std::string& path);

}  // namespace host::scenario
