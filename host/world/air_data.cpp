#include "host/world/air_data.h"

#include <algorithm>
#include <cmath>

namespace host::world {
namespace {

// The standard atmosphere's troposphere: sea-level temperature over its lapse
// rate (288.15 K at 0.0019812 K a foot), and g / (R × lapse rate).
constexpr double scale_height_feet = 145442.16;
constexpr double pressure_exponent = 5.255876;

}  // namespace

double static_pressure_millibars(double true_altitude_feet, double sea_level_millibars) {
  // Above the troposphere's top the formula's base would turn negative; the
  // world flies well below it, so the base only has to stay positive.
  const double base = std::max(1 - true_altitude_feet / scale_height_feet, 1e-6);
  return sea_level_millibars * std::pow(base, pressure_exponent);
}

double altitude_shown_feet(double static_pressure_millibars, double setting_millibars) {
  if (!(setting_millibars > 0) || !(static_pressure_millibars > 0)) return 0;
  return scale_height_feet * (1 - std::pow(static_pressure_millibars / setting_millibars, 1 / pressure_exponent));
}

}  // namespace host::world
