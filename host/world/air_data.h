// What the altimeter shows: the height that the outside air pressure means
// in the standard atmosphere, counted from the pressure set on the
// instrument.
//
// The air is the standard atmosphere shifted to the day's sea-level
// pressure: at a true altitude h (feet) the pressure is
//   p = P0 × (1 − h / 145442.16)^5.255876
// with P0 the sea-level pressure. An altimeter set to Ps reads the height at
// which the standard atmosphere from Ps has that pressure:
//   h_shown = 145442.16 × (1 − (p / Ps)^(1 / 5.255876))
// so with Ps = P0 it shows the true altitude, and each millibar set too high
// reads about 27 ft too high near sea level.
#pragma once

namespace host::world {

double static_pressure_millibars(double true_altitude_feet, double sea_level_millibars);
double altitude_shown_feet(double static_pressure_millibars, double setting_millibars);

}  // namespace host::world
