// The electrical and lighting state that the panel's electrical system
// publishes as "ELECTRICAL": 0 unlit, any other value lit, 2 powered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/simulation/flight_variable.h"

namespace host::electrical {

constexpr const char* record_name = "ELECTRICAL";
constexpr std::size_t state_offset = 44;  // int32
constexpr std::int32_t powered = 2;

// Publishes the record (when nobody does yet) with the state word.
void set_state(Panel& panel, std::int32_t state);

std::vector<FlightVariable> variables();

}  // namespace host::electrical
