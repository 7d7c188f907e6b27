// The panel's electrical state as the gauges read it: the "ELECTRICAL"
// record's state word. 0 is unlit, any other value lit, 2 powered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/simulation/flight_variable.h"

namespace host::electrical {

constexpr std::size_t state_offset = 44;

// Publishes the record (once) and writes its state word.
void set_state(Panel& panel, std::int32_t state);

std::vector<FlightVariable> variables();

}  // namespace host::electrical
