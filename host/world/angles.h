// Angles in degrees as the instruments read them.
#pragma once

#include <cmath>

namespace host::world {

// The same direction from 0 up to below 360.
inline double compass(double degrees) {
  double direction = std::fmod(degrees, 360.0);
  if (direction < 0) direction += 360.0;
  // A tiny negative remainder rounds back up to 360 itself.
  return direction >= 360.0 ? 0.0 : direction;
}

// The turn from one direction to another, the short way: above -180 up to 180.
inline double turn_between(double from, double to) {
  const double turn = compass(to - from);
  return turn > 180.0 ? turn - 360.0 : turn;
}

}  // namespace host::world
