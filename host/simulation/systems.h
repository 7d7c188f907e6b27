// The flight variables of the host's simulated systems: one registry that
// every interface (the render tool, a live panel, scenarios) reads.
#pragma once

#include <string>
#include <vector>

#include "host/simulation/flight_variable.h"
#include "host/system.h"

namespace host {

// Every flight variable of every system, in the order a user would read them.
const std::vector<FlightVariable>& flight_variables();
// The variable with that name, or null.
const FlightVariable* find_flight_variable(const std::string& name);

}  // namespace host
