#include "host/render/turn.h"

#include <cmath>
#include <numbers>

namespace host::render {
namespace {

// Taylor series about 0, to the first term below half a unit in the last
// place over [-pi/4, pi/4], evaluated by Horner's rule. Built without
// contracted multiply-adds (see CMakeLists.txt), so every step rounds alike
// on both targets.
double sine(double x) {
  const double x2 = x * x;
  constexpr double s3 = -1.0 / 6, s5 = 1.0 / 120, s7 = -1.0 / 5040, s9 = 1.0 / 362880, s11 = -1.0 / 39916800,
                   s13 = 1.0 / 6227020800, s15 = -1.0 / 1307674368000;
  return x + x * x2 * (s3 + x2 * (s5 + x2 * (s7 + x2 * (s9 + x2 * (s11 + x2 * (s13 + x2 * s15))))));
}

double cosine(double x) {
  const double x2 = x * x;
  constexpr double c2 = -1.0 / 2, c4 = 1.0 / 24, c6 = -1.0 / 720, c8 = 1.0 / 40320, c10 = -1.0 / 3628800,
                   c12 = 1.0 / 479001600, c14 = -1.0 / 87178291200, c16 = 1.0 / 20922789888000;
  return 1 + x2 * (c2 + x2 * (c4 + x2 * (c6 + x2 * (c8 + x2 * (c10 + x2 * (c12 + x2 * (c14 + x2 * c16)))))));
}

}  // namespace

Turn turn_by(double degrees) {
  if (!std::isfinite(degrees)) return {1, 0};
  // fmod and nearbyint are exact, so the angle is split into whole quarter
  // turns and a rest of at most 45 degrees either way without rounding but
  // in the one subtraction.
  const double angle = std::fmod(degrees, 360.0);
  const double quarters = std::nearbyint(angle / 90);
  const double rest = angle - 90 * quarters;
  const double radians = rest * (std::numbers::pi / 180);
  const double c = cosine(radians), s = sine(radians);
  switch ((int(quarters) % 4 + 4) % 4) {
    case 1: return {-s, c};
    case 2: return {-c, -s};
    case 3: return {s, -c};
    default: return {c, s};
  }
}

}  // namespace host::render
