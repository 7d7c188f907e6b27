/*
 * Advances position, track and altitude by one time step, and converts between true and magnetic
 * directions.
 */
#include "host/world/aircraft.h"

#include "host/world/angles.h"

namespace host::world {

void fly_on(Aircraft& aircraft, double seconds) {
  constexpr double seconds_per_hour = 3600, seconds_per_minute = 60;
  const double metres = aircraft.ground_speed_knots * metres_per_nautical_mile * seconds / seconds_per_hour;
  // Without ground movement the position and track stay untouched; the altitude still changes
  // below.
  if (metres != 0) {
    const Destination destination = travel(aircraft.position, aircraft.true_track, metres);
    aircraft.position = destination.point;
    aircraft.true_track = compass(destination.azimuth);
  }
  aircraft.altitude_feet += aircraft.vertical_speed_fpm * seconds / seconds_per_minute;
}

// East variation is subtracted: true 5 with variation 10 gives -5, which compass turns into 355.
double magnetic(double true_direction, double variation) { return compass(true_direction - variation); }
double true_from_magnetic(double magnetic_direction, double variation) {
  return compass(magnetic_direction + variation);
}

}  // namespace host::world
