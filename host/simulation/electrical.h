// The electrical and lighting state that the panel's electrical system
// publishes as "ELECTRICAL": 0 unlit, any other value lit, 2 powered.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/record_schema.h"
#include "host/simulation/flight_variable.h"

namespace host::electrical {

namespace record = frame::schema::electrical;

// Publishes the record (when nobody does yet) with the state word.
void set_state(Panel& panel, std::int32_t state);

std::vector<FlightVariable> variables();

}  // namespace host::electrical
