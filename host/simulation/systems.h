// The host's simulated aircraft systems. Each feeds the gauges from flight
// variables, may act on key events and advance with frames.
#pragma once

#include <string>
#include <vector>

#include "host/simulation/flight_variable.h"

namespace host {

// Hooks every system's key event actions and frame steps into the panel.
void install_systems(Panel& panel);
// Every flight variable of every system, in the order a user would read them.
const std::vector<FlightVariable>& flight_variables();
// The variable with that name, or null.
const FlightVariable* find_flight_variable(const std::string& name);

}  // namespace host
