// The two bearing pointers: the needle angle each one aims at, and how it
// gets there. Needle angles are degrees, 0 toward 3 o'clock and growing
// clockwise, so a relative bearing becomes a needle angle by subtracting 90.
#pragma once

#include <cstdint>

namespace rmi {

// Where a pointer without a usable signal rests: 3 o'clock.
constexpr double parked = 0;

// VOR 1 gives its angle in 1/65536 of a turn; card_heading is the heading
// the compass card was last given.
double vor1_target(double vor1_source, std::uint32_t nav1_status, double card_heading);
// VOR 2 gives a relative bearing in degrees.
double vor2_target(double vor2_source, std::uint32_t nav2_status);
double adf_target(double adf_source);

// The pointer's next angle: the shortest way round from angle to target in
// one step, whole turns accumulating. Unpowered, or with no number to aim at
// (a NaN or infinite source), the pointer holds where it is.
double track(double angle, double target, bool powered);

}  // namespace rmi
