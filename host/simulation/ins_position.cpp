/*
 * Converts present position between degrees and the units held in the two tokens, and offers both
 * as flight variables in degrees. Setting and reading use opposite conversions, so both must
 * change together.
 */
#include "host/simulation/ins_position.h"

#include <cmath>

#include "host/panel.h"

namespace host::ins_position {
namespace {

constexpr double latitude_units_per_degree = 5000875.0 / 45.0;
constexpr double longitude_units_per_turn = 281474976710656.0;  // 2^48

}  // namespace

double latitude_units(double degrees) { return degrees * latitude_units_per_degree; }

double longitude_units(double degrees) {
  // fmod keeps the sign of its argument, so western longitudes need a turn added: -90 becomes 270,
  // which is three quarters of 2^48 units.
  double east = std::fmod(degrees, 360.0);
  if (east < 0) east += 360.0;
  return east / 360.0 * longitude_units_per_turn;
}

double latitude_degrees(double units) { return units / latitude_units_per_degree; }

double longitude_degrees(double units) {
  const double east = units / longitude_units_per_turn * 360.0;
  // Expects units within one turn, as it folds only once: 270 gives -90. Exactly 180 stays
  // positive, so a longitude set as -180 reads back as 180.
  return east > 180 ? east - 360 : east;
}

std::vector<FlightVariable> variables() {
  return {
      {"latitude",
       {{"deg"}},
       "present position latitude, north positive",
       [](Panel& panel, double degrees) { panel.tokens().set_number(latitude_token, latitude_units(degrees)); },
       {-90, 90},
       [](Panel& panel) -> std::optional<double> { return latitude_degrees(panel.tokens().number(latitude_token)); }},
      {"longitude",
       {{"deg"}},
       "present position longitude, east positive",
       [](Panel& panel, double degrees) { panel.tokens().set_number(longitude_token, longitude_units(degrees)); },
       {-180, 180},
       [](Panel& panel) -> std::optional<double> { return longitude_degrees(panel.tokens().number(longitude_token)); }},
  };
}

}  // namespace host::ins_position
