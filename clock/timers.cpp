/*
 * Keeps two timers by storing the time base each counts from, so elapsed time is now_hours minus
 * that reference. The button and knob functions change run flags and references; update_display
 * turns them into stored hours and window digits. The code reads now_hours but never sets it, so
 * the caller must refresh it first. sweep_hand_angle uses the chr_seconds that update_display left
 * behind, so it belongs after it in a frame.
 */
#include "clock/timers.h"

namespace clock_gauge {
namespace {

bool passes(const EtAdjustment& adjustment, double et_hours) {
  switch (adjustment.test) {
    case EtAdjustment::at_least: return et_hours >= adjustment.limit;
    case EtAdjustment::below: return et_hours < adjustment.limit;
    case EtAdjustment::above: return et_hours > adjustment.limit;
  }
  return false;
}

}  // namespace

void update_display(ClockState& clock, TimerRecord& timers, bool powered) {
  if (!powered) {
    clock.lower = blank_window;
    return;
  }
  // A stopped timer skips this step, so its stored hours stay frozen although now_hours moves on.
  if (timers.chr_running != 0) timers.chr_hours = to_float32(clock.now_hours - clock.chr_reference);
  if (timers.et_running != 0) timers.et_hours = to_float32(clock.now_hours - clock.et_reference);
  if (clock.chr_display) {
    const ChronographReading reading = chronograph_reading(timers.chr_hours);
    clock.lower = reading.window;
    clock.chr_seconds = reading.seconds;
  } else if (timers.et_hours > 0) {
    clock.lower = elapsed_time_window(timers.et_hours);
  } else {
    clock.lower = blank_window;
  }
}

void carry_over(ClockState& clock, const TimerRecord& timers) {
  // At now_hours 50 a stored 1.5 gives reference 48.5, so a running ET continues from 1.5.
  if (timers.et_hours > 0) clock.et_reference = clock.now_hours - timers.et_hours;
  if (timers.chr_hours == 0) {
    clock.chr_state = chr_reset;
    return;
  }
  clock.chr_display = true;
  clock.chr_reference = clock.now_hours - timers.chr_hours;
  clock.chr_state = timers.chr_running != 0 ? chr_counting : chr_stopped;
}

double sweep_hand_angle(ClockState& clock, bool powered) {
  const double angle = sweep_angle(clock.chr_seconds);
  if (!clock.chr_display) return hand_at_60;
  // Unpowered, the hand freezes where it was.
  if (powered) clock.held_hand_angle = angle;
  return clock.held_hand_angle;
}

double knob_frame(const ClockState& clock, const TimerRecord& timers, double tick) {
  // A reset at tick 100 shows RESET for ticks 100 to 106, then HOLD from 107 unless the ET runs
  // again.
  if (tick - clock.et_reset_tick < reset_image_ticks) return knob_reset;
  return timers.et_running == 1 ? knob_run : knob_hold;
}

void press_chr_button(ClockState& clock, TimerRecord& timers) {
  switch (clock.chr_state) {
    case chr_reset:
      clock.chr_display = true;
      timers.chr_running = 1;
      timers.chr_hours = 0;
      clock.chr_reference = clock.now_hours;
      clock.chr_state = chr_counting;
      break;
    case chr_counting:
      timers.chr_running = 0;
      clock.chr_state = chr_stopped;
      break;
    case chr_stopped:
      clock.chr_display = false;
      timers.chr_running = 0;
      timers.chr_hours = 0;
      clock.chr_state = chr_reset;
      break;
  }
}

void et_run(ClockState& clock, TimerRecord& timers) {
  timers.et_running = 1;
  // A fresh start, or a resumption from the held value.
  clock.et_reference = clock.et_reference == 0 ? clock.now_hours : clock.now_hours - timers.et_hours;
}

// The reference stays nonzero, which tells et_run to resume from et_hours.
void et_hold(TimerRecord& timers) { timers.et_running = 0; }

void et_reset(ClockState& clock, TimerRecord& timers, double tick) {
  timers.et_running = 0;
  timers.et_hours = 0;
  // Zero marks no reference: the next et_run starts afresh, and adjust_et and shift_references
  // leave it alone.
  clock.et_reference = 0;
  clock.et_reset_tick = tick;
}

void adjust_et(ClockState& clock, const TimerRecord& timers, const EtAdjustment& adjustment) {
  if (clock.et_reference > 0 && !clock.chr_display && passes(adjustment, timers.et_hours)) {
    // Adding 0.5 to the reference takes half an hour off a running ET at the next update.
    clock.et_reference += adjustment.reference_change;
  }
}

void shift_references(ClockState& clock, double step_hours) {
  if (clock.chr_reference > 0) clock.chr_reference += step_hours;
  if (clock.et_reference > 0) clock.et_reference += step_hours;
}

}  // namespace clock_gauge
