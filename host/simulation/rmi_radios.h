// The heading and the navigation radios that the RMI reads: the compass
// heading, VOR 1 and 2, the ADF, the two navigation status words and the
// two DME distances.
#pragma once

#include <vector>

#include "host/simulation/flight_variable.h"

namespace host::rmi_radios {

constexpr unsigned heading_token = 81;      // degrees
constexpr unsigned vor1_token = 25;         // 1/65536 of a turn
constexpr unsigned nav1_status_token = 46;  // bit word in the low 32 bits
constexpr unsigned dme1_token = 31;         // nautical miles, -1 for none
constexpr unsigned nav2_status_token = 55;
constexpr unsigned vor2_token = 59;  // relative bearing, degrees
constexpr unsigned dme2_token = 35;
constexpr unsigned adf_token = 39;  // relative bearing, degrees

// VOR 1's angle in degrees, as the host's 1/65536 of a turn.
double vor1_units(double degrees);

std::vector<FlightVariable> variables();

}  // namespace host::rmi_radios
