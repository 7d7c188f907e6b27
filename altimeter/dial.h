// The altimeter's dial: one turn per 1000 ft, 0 at 12 o'clock, figures
// growing clockwise.
#pragma once

namespace altimeter {

// Degrees clockwise from the dial's 0 for a height in feet. Not reduced to
// one turn: a needle looks the same every 360 degrees.
constexpr double dial_degrees(double feet) { return feet * 360 / 1000; }

// The needles are drawn pointing to 3 o'clock, a quarter turn past the 0.
constexpr double needle_angle(double degrees) { return degrees - 90; }

}  // namespace altimeter
