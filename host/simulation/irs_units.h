// The three IRS units as the IRS panel publishes them in "STARTERS_IRS":
// each unit's mode, heading offset, heading and position, and the unit
// selected to feed the RMI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/simulation/flight_variable.h"

namespace host::irs_units {

constexpr const char* record_name = "STARTERS_IRS";
constexpr int unit_count = 3;

// Byte offsets in the record; one array entry per unit.
constexpr std::size_t mode_at = 40;            // int32[3]
constexpr std::size_t heading_offset_at = 56;  // double[3], tenths of a degree; 99999.0 for none
constexpr std::size_t heading_at = 128;        // double[3]
constexpr std::size_t latitude_at = 152;       // double[3]
constexpr std::size_t longitude_at = 176;      // double[3]
constexpr std::size_t selected_unit_at = 200;  // int32

// A unit navigating gives its heading and position within their limits and
// no heading offset.
constexpr std::int32_t navigating_mode = 3;
constexpr double no_heading_offset = 99999.0;

// Publishes the record with every unit navigating (at heading 0, on the
// equator at the prime meridian) and unit 0 selected.
void publish_aligned(Panel& panel);

// The unit fields a user sets, each "irsN_FIELD" for units 0 to 2, and
// "irs_selected_unit". Setting any of them publishes the record.
std::vector<FlightVariable> variables();

}  // namespace host::irs_units
