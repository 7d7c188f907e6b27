#include "host/world/flight.h"

#include <algorithm>
#include <cmath>

#include "host/world/angles.h"

namespace host::world {
namespace {

double azimuth_to(const Aircraft& aircraft, GeoPoint target) {
  return geodesic_between(aircraft.position, target).departure_azimuth;
}

}  // namespace

void Flight::begin(const Leg& leg) {
  begun_ = true;
  aligned_ = false;
  leg_seconds_ = 0;
  azimuth_to_target_.reset();
  if (leg.speed_knots) speed_knots_ = leg.speed_knots;
  if (leg.altitude_feet) {
    target_altitude_ = leg.altitude_feet;
    rate_fpm_ = leg.rate_fpm.value_or(default_rate_fpm);
  }
}

void Flight::next_leg() {
  ++current_;
  begun_ = false;
}

bool Flight::steer(Aircraft& aircraft, double true_direction, double seconds) {
  const double step = standard_turn_degrees_per_second * seconds;
  double turn = turn_between(aircraft.true_track, true_direction);
  // A turn asked for one way is flown that way even past the half circle,
  // until the aircraft first points where it should.
  if (!aligned_) {
    const TurnDirection direction = legs_[current_].direction;
    if (direction == TurnDirection::right && turn < 0) turn += 360;
    if (direction == TurnDirection::left && turn > 0) turn -= 360;
  }
  if (std::fabs(turn) <= step) {
    aircraft.true_track = compass(true_direction);
    aligned_ = true;
    return true;
  }
  aircraft.true_track = compass(aircraft.true_track + std::clamp(turn, -step, step));
  return false;
}

void Flight::climb_or_descend(Aircraft& aircraft, double seconds) {
  aircraft.vertical_speed_fpm = 0;
  if (!target_altitude_ || seconds <= 0) return;
  const double left = *target_altitude_ - aircraft.altitude_feet;
  const double step = rate_fpm_ * seconds / 60;
  if (std::fabs(left) <= step) {
    // The last part of the climb: exactly onto the altitude, then level.
    aircraft.vertical_speed_fpm = left * 60 / seconds;
    target_altitude_.reset();
  } else {
    aircraft.vertical_speed_fpm = std::copysign(rate_fpm_, left);
  }
}

void Flight::fly(Aircraft& aircraft, double seconds, double variation) {
  if (current_ < legs_.size() && !begun_) begin(legs_[current_]);
  if (speed_knots_) aircraft.ground_speed_knots = *speed_knots_;
  climb_or_descend(aircraft, seconds);
  if (current_ >= legs_.size()) {
    fly_on(aircraft, seconds);
    return;
  }
  const Leg& leg = legs_[current_];
  leg_seconds_ += seconds;
  switch (leg.kind) {
    case LegKind::fly_to: {
      const double toward = azimuth_to_target_ ? *azimuth_to_target_ : azimuth_to(aircraft, leg.target);
      const double before = turn_between(aircraft.true_track, toward);
      steer(aircraft, toward, seconds);
      fly_on(aircraft, seconds);
      azimuth_to_target_ = azimuth_to(aircraft, leg.target);
      // Passed: the target was ahead and is now behind. One that starts
      // behind is first turned toward.
      if (std::fabs(before) <= 90 && std::fabs(turn_between(aircraft.true_track, *azimuth_to_target_)) > 90) next_leg();
      break;
    }
    case LegKind::turn:
      if (steer(aircraft, true_from_magnetic(leg.magnetic_heading, variation), seconds)) next_leg();
      fly_on(aircraft, seconds);
      break;
    case LegKind::hold:
      fly_on(aircraft, seconds);
      // Frames add up to the hold's time only to within rounding.
      if (leg_seconds_ >= leg.hold_seconds - 1e-9) next_leg();
      break;
  }
}

}  // namespace host::world
