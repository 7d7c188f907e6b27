/*
 * Turns elapsed hours into drum digits and a needle angle. The window builders rest on split,
 * which peels minutes from hours, seconds from minutes and digits from a number by truncating
 * toward zero. Nothing here keeps state, so calls may come in any order.
 */
#include "clock/readings.h"

#include <cmath>
#include <limits>

namespace clock_gauge {
namespace {

constexpr double hours_per_day = 24;
constexpr double minutes_per_hour = 60;
constexpr double seconds_per_minute = 60;
constexpr double seconds_per_hour = seconds_per_minute * minutes_per_hour;
constexpr double hand_degrees_per_second = 6;
// The lower window has two minute digits: 100 minutes and more start again.
constexpr double chronograph_minutes_wrap = 100;

}  // namespace

double time_base(double day, double hours, double minutes, double seconds) {
  // Day 2 at 01:30:00 gives 48 + 1 + 0.5 = 49.5 hours.
  return day * hours_per_day + hours + minutes / minutes_per_hour + seconds / seconds_per_hour;
}

DecimalSplit split(double value) {
  double whole = 0;
  const double fraction = std::modf(value, &whole);
  return {whole, fraction};
}

double tens(double value) { return split(value / 10).whole; }
// 37 / 10 splits into 3 and 0.7; the fraction times 10 gives the 7.
double units(double value) { return split(value / 10).fraction * 10; }

ChronographReading chronograph_reading(double chr_hours) {
  const DecimalSplit minutes = split(chr_hours * minutes_per_hour);
  double whole = minutes.whole;
  // 105 minutes become 5, and the tens cell is then blanked.
  if (whole >= chronograph_minutes_wrap) whole -= chronograph_minutes_wrap;
  double minutes_tens = tens(whole);
  // A leading zero stays blank.
  if (minutes_tens < 1) minutes_tens = blank;
  return {{{blank, blank, minutes_tens, units(whole)}, blank}, minutes.fraction * seconds_per_minute};
}

LowerWindow elapsed_time_window(double et_hours) {
  const DecimalSplit hours = split(et_hours);
  const double minutes = split(hours.fraction * minutes_per_hour).whole;
  return {{tens(hours.whole), units(hours.whole), tens(minutes), units(minutes)}, colon_shown};
}

// 15 seconds give 15 * 6 - 90 = 0 degrees.
double sweep_angle(double seconds) { return seconds * hand_degrees_per_second + hand_at_60; }

float to_float32(double value) {
  constexpr double largest = std::numeric_limits<float>::max();
  // A NaN fails both range tests and reaches the cast, which keeps it NaN.
  if (value > largest) return std::numeric_limits<float>::infinity();
  if (value < -largest) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

}  // namespace clock_gauge
