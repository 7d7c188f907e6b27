// The clock's two timers, the ET and the chronograph: their module state, the
// operations of the knob, the button and the adjustment and setting areas,
// and what each frame makes of them. The elapsed values live in the shared
// TimerRecord; the references they count from live here.
#pragma once

#include <cstdint>

#include "clock/readings.h"
#include "clock/timer_record.h"

namespace clock_gauge {

enum ChronographState : std::int32_t { chr_reset = 0, chr_counting = 1, chr_stopped = 2 };

// Frames of the ET knob image.
constexpr double knob_reset = 0, knob_run = 1, knob_hold = 2;
// Ticks the knob shows RESET after a reset click.
constexpr double reset_image_ticks = 7;

struct ClockState {
  double now_hours = 0;  // time base of the last update
  std::int32_t chr_state = chr_reset;
  bool chr_display = false;             // the chronograph owns the lower window and the hand
  double chr_reference = 0;             // time base the chronograph counts from
  double et_reference = 0;              // time base the ET counts from; 0 means none
  double et_reset_tick = 0;             // tick of the last ET reset click
  double chr_seconds = 0;               // the chronograph's seconds, for the hand
  double held_hand_angle = hand_at_60;  // kept while the clock is unpowered
  double upper_colon = blank;
  LowerWindow lower = blank_window;
};

// One frame: timers that run take their elapsed time from their references,
// and the lower window shows the chronograph, else a nonzero ET, else
// nothing. Unpowered, the window is blank and the record is left alone; the
// references stay, so the timers show their true value when power returns.
void update_display(ClockState& clock, TimerRecord& timers, bool powered);

// Start-up: timers stored in the record carry on from their stored values.
void carry_over(ClockState& clock, const TimerRecord& timers);

double sweep_hand_angle(ClockState& clock, bool powered);
double knob_frame(const ClockState& clock, const TimerRecord& timers, double tick);

// The chronograph button: reset, running, stopped, reset again.
void press_chr_button(ClockState& clock, TimerRecord& timers);

// The three ET knob positions.
void et_run(ClockState& clock, TimerRecord& timers);
void et_hold(TimerRecord& timers);
void et_reset(ClockState& clock, TimerRecord& timers, double tick);

// An ET adjustment moves the reference while the stored ET passes its limit.
struct EtAdjustment {
  enum Test { at_least, below, above } test;
  double limit;             // hours
  double reference_change;  // hours; the ET moves the other way
};
void adjust_et(ClockState& clock, const TimerRecord& timers, const EtAdjustment& adjustment);

// The simulator clock moved by step hours: timers keep their elapsed value.
void shift_references(ClockState& clock, double step_hours);

}  // namespace clock_gauge
