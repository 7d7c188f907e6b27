// The flight variables that the world owns: it works each of them out for
// itself every frame, so setting one by hand would last a frame at most.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/world/irs.h"

namespace host {
class Panel;
}

namespace host::world {

// What the instruments read in a frame, each in the first unit of the
// variable that carries it.
struct InstrumentReadings {
  double heading = 0;
  double vor1_radial = 0;
  std::uint32_t nav1_status = 0;
  double dme1_distance = 0;
  double vor2_bearing = 0;
  std::uint32_t nav2_status = 0;
  double dme2_distance = 0;
  double adf_bearing = 0;
  double latitude = 0, longitude = 0;
  double altitude = 0;
  std::int32_t electrical_state = 0;
  std::array<IrsFields, irs_unit_count> irs = {};
};

// Sets every variable the world owns to its reading, as a user setting it
// would.
void write_readings(Panel& panel, const InstrumentReadings& readings);

bool computed_by_world(const std::string& variable);

}  // namespace host::world
