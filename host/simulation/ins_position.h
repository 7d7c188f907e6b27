// The aircraft's present position as the INS display reads it.
#pragma once

#include <vector>

#include "host/simulation/flight_variable.h"

namespace host::ins_position {

constexpr unsigned latitude_token = 71;
constexpr unsigned longitude_token = 72;

// Latitude in degrees, north positive, to the host's latitude variable.
double latitude_units(double degrees);
// Longitude in degrees, east positive, to the host's longitude variable: a
// full turn is 2^48 units, counted eastward from 0 to below 360 degrees.
double longitude_units(double degrees);
// And back: latitude in degrees, longitude from -180 to 180 degrees.
double latitude_degrees(double units);
double longitude_degrees(double units);

std::vector<FlightVariable> variables();

}  // namespace host::ins_position
