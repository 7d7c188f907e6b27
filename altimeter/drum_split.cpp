#include "altimeter/drum_split.h"

#include <cmath>

namespace altimeter {
namespace {

struct Split {
  double fraction, integral;
};

Split split(double y) {
  Split parts;
  parts.fraction = std::modf(y, &parts.integral);
  return parts;
}

// A drum whose fraction is past this stands at 9, on its way to the next
// digit: the drum to its left rolls with it.
constexpr double at_nine = 0.9;

}  // namespace

DrumPositions split_into_drums(double value, const CounterRule& rule) {
  double x = value / rule.divisor;
  if (rule.clamps_negative && !(x >= 0)) x = 0;
  const auto [f0, integral0] = split(x);
  const auto [f1, integral1] = split(f0 * 10);
  const auto [f2, integral2] = split(f1 * 10);
  double i0 = integral0, i1 = integral1, i2 = integral2;

  const double roll = (1 - f2) * rule.roll_factor;
  const bool last_rolls = f2 > rule.roll_threshold;
  if (f0 > at_nine && f1 > at_nine && last_rolls) i0 = i0 - roll + 1;
  if (f1 > at_nine && last_rolls) i1 = i1 - roll + 1;
  if (last_rolls) i2 = i2 - roll + 1;
  const double i3 = f2 * 10;

  return {rule.first_drum_top - i0, 10 - i1, 10 - i2, 10 - i3};
}

}  // namespace altimeter
