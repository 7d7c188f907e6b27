#include "rmi/bearings.h"

#include <cmath>

#include "rmi/bit_patterns.h"

namespace rmi {
namespace {

constexpr double full_turn = 360;
constexpr double half_turn = 180;
constexpr double vor1_units_per_turn = 65536;
constexpr double to_needle = -90;
// VOR 1 reads as a radial, from the station: a half turn round to the
// station, then a quarter turn back to a needle angle.
constexpr double vor1_to_needle = half_turn + to_needle;

}  // namespace

double vor1_target(double vor1_source, std::uint32_t nav1_status, double card_heading) {
  if ((nav1_status & nav1_vor_flag) != 0) return parked;
  const double target =
      std::fmod(vor1_source / vor1_units_per_turn * full_turn + vor1_to_needle - card_heading, full_turn);
  return (nav1_status & vor_flag) != 0 ? parked : target;
}

double vor2_target(double vor2_source, std::uint32_t nav2_status) {
  return (nav2_status & vor_flag) != 0 ? parked : vor2_source + to_needle;
}

double adf_target(double adf_source) { return adf_source + to_needle; }

double track(double angle, double target, bool powered) {
  double turn = std::fmod(target - angle, full_turn);
  // The half turn itself is kept: the pointer turns in the sign of the difference.
  if (turn < -half_turn) {
    turn += full_turn;
  } else if (turn > half_turn) {
    turn -= full_turn;
  }
  // A NaN would stay in the angle for good and the pointer never come back.
  if (!powered || std::isnan(turn)) return angle;
  return angle + turn;
}

}  // namespace rmi
