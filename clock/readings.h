// What the clock's drums and sweep hand show, computed from the time base and
// the timers' elapsed hours. Plain arithmetic on doubles: no value a host
// variable can hold makes any of it undefined.
#pragma once

namespace clock_gauge {

constexpr double blank = -1;               // a drum's blank cell
constexpr double colon_shown = 0;          // the colon drum's top cell
constexpr double hand_at_60 = -90;         // needle angle of the dial's 60 mark
constexpr double one_minute = 0.01666667;  // hours, as the clock steps and adjusts

// Hours on a scale that keeps increasing across midnight.
double time_base(double day, double hours, double minutes, double seconds);

// A decimal split that truncates toward zero: whole keeps the sign and
// whole + fraction is the number.
struct DecimalSplit {
  double whole, fraction;
};
DecimalSplit split(double value);

// The tens and units drums of a two-digit number.
double tens(double value);
double units(double value);

// Digits 1 to 4 of the lower window, left to right, and its colon.
struct LowerWindow {
  double digits[4];
  double colon;
};
constexpr LowerWindow blank_window = {{blank, blank, blank, blank}, blank};

// The chronograph owns the lower window: minutes right-aligned without a
// leading zero, counted modulo 100 once; the seconds go to the sweep hand.
struct ChronographReading {
  LowerWindow window;
  double seconds;  // 0 up to below 60
};
ChronographReading chronograph_reading(double chr_hours);

// The ET as HH:MM with its leading zero; seconds are not shown.
LowerWindow elapsed_time_window(double et_hours);

// The sweep hand's needle angle for the chronograph's seconds.
double sweep_angle(double seconds);

// Narrowing for the record's float32 fields: values beyond the float range
// become infinities instead of an undefined conversion.
float to_float32(double value);

}  // namespace clock_gauge
