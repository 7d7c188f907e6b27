// Every flight variable read back from where the gauges see it (tokens and
// named records), in its first unit: what a scenario's world worked out.
#pragma once

#include <optional>
#include <string>

namespace host {
class Panel;
}

namespace tools {

// The variable's value now; nullopt when its record is not published.
// Throws UsageError for a name no reader knows.
std::optional<double> read_flight_variable(host::Panel& panel, const std::string& name);

// One "name value unit" line for each flight variable, "-" for a value
// whose record nobody publishes.
std::string flight_variable_values(host::Panel& panel);

}  // namespace tools
