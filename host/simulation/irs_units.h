// The three IRS units as the IRS panel publishes them in "STARTERS_IRS":
// each unit's mode, heading offset, heading and position, and the unit
// selected to feed the RMI.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/record_schema.h"
#include "host/simulation/flight_variable.h"

namespace host::irs_units {

namespace record = frame::schema::starters_irs;

// A unit navigating gives its heading and position within their limits and
// no heading offset.
constexpr std::int32_t navigating_mode = 3;
constexpr double no_heading_offset = 99999.0;

// Publishes the record with every unit navigating (at heading 0, on the
// equator at the prime meridian) and unit 0 selected.
void publish_aligned(Panel& panel);

// "irsN_FIELD": the variable of a unit's field, FIELD as the record names it.
std::string unit_variable_name(int unit, const char* field);

// The unit fields a user sets, each "irsN_FIELD" for units 0 to 2, and
// "irs_selected_unit". Setting any of them publishes the record.
std::vector<FlightVariable> variables();

}  // namespace host::irs_units
