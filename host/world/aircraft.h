// The aircraft as the world flies it: where it is, how high, which way and
// how fast. There is no wind, so the nose points along the track.
#pragma once

#include "host/world/geodesy.h"

namespace host::world {

struct Aircraft {
  GeoPoint position;
  double altitude_feet = 0;  // above sea level
  double true_track = 0;     // degrees from true north
  double ground_speed_knots = 0;
  double vertical_speed_fpm = 0;  // feet a minute, climbing positive
};

// Moves the aircraft on for that many seconds along the geodesic it is on
// (its track follows the geodesic) and at its vertical speed.
void fly_on(Aircraft& aircraft, double seconds);

// The heading a magnetic compass shows for a true track, with the
// variation in degrees east of true north (west negative).
double magnetic(double true_direction, double variation);
double true_from_magnetic(double magnetic_direction, double variation);

}  // namespace host::world
