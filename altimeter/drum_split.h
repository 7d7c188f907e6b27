// The drum counters of the altimeter: a value split into four drum
// positions, the last drum turning continuously and each drum to its left
// rolling on to its next digit while the drums to its right pass their last
// part (the carry roll).
#pragma once

#include <array>

namespace altimeter {

struct CounterRule {
  double divisor;         // value / divisor has the first drum's digit before the point
  bool clamps_negative;   // a value below 0, or no number, reads as 0
  double roll_threshold;  // the last drum's part of its turn past which the drums to its left roll
  double roll_factor;     // a rolling drum stands (1 − that part) × factor cells short of its next digit
  double first_drum_top;  // the first drum's position for the digit 0
};

// clang-format off
//                                         divisor clamp  threshold factor top
constexpr CounterRule millibar_counter = {1000,   false, 0.9,      10,    10};
constexpr CounterRule inch_counter     = {10,     false, 0.9,      10,    10};
constexpr CounterRule altitude_counter = {10000,  true,  0.8,      5,     5};
// clang-format on

// Positions in cells from each strip's top cell, first drum (left) to last.
using DrumPositions = std::array<double, 4>;

DrumPositions split_into_drums(double value, const CounterRule& rule);

}  // namespace altimeter
