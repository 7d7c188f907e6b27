// The flight the world flies: legs in order, each to a station or a
// position, a turn to a heading, or a time flown straight on, with the
// speed, altitude and climb or descent rate each leg asks for. Turns are
// flown at the standard rate, 3 degrees a second. When the last leg is flown
// the aircraft carries on as it is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/world/aircraft.h"

namespace host::world {

enum class LegKind { fly_to, turn, hold };
enum class TurnDirection { shortest, left, right };

struct Leg {
  LegKind kind = LegKind::hold;
  GeoPoint target;                                    // fly_to
  double magnetic_heading = 0;                        // turn
  TurnDirection direction = TurnDirection::shortest;  // turn, and the first turn of fly_to
  double hold_seconds = 0;                            // hold
  // From this leg on; kept as they were when not given.
  std::optional<double> speed_knots;
  std::optional<double> altitude_feet;
  std::optional<double> rate_fpm;  // toward altitude_feet; 1500 when not given
};

constexpr double standard_turn_degrees_per_second = 3;
constexpr double default_rate_fpm = 1500;

class Flight {
 public:
  explicit Flight(std::vector<Leg> legs = {}) : legs_(std::move(legs)) {}

  // Steers the aircraft for one time step and flies it on; variation turns
  // the legs' magnetic headings into true tracks.
  void fly(Aircraft& aircraft, double seconds, double variation);

 private:
  void begin(const Leg& leg);
  // Turns the track toward a true direction by at most one step's turn;
  // true when it points there.
  bool steer(Aircraft& aircraft, double true_direction, double seconds);
  void climb_or_descend(Aircraft& aircraft, double seconds);
  void next_leg();

  std::vector<Leg> legs_;
  std::size_t current_ = 0;
  bool begun_ = false;
  bool aligned_ = false;  // the leg's first turn is done
  double leg_seconds_ = 0;
  std::optional<double> target_altitude_;
  double rate_fpm_ = default_rate_fpm;
  std::optional<double> speed_knots_;
  // Where the target lay (true) when the aircraft last moved: the next step
  // steers by it without working it out again.
  std::optional<double> azimuth_to_target_;
};

}  // namespace host::world
