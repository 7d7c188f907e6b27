// The "TRClock" gauge: GMT on the upper drums, the ET or the chronograph on
// the lower ones, the chronograph's sweep hand over the 60-mark dial, the ET
// knob, and click areas that set the simulator clock and adjust the ET.
//
// Reads   tokens 5, 6, 7, 8 (GMT seconds, hours, minutes, day), 1 (ticks);
//         "ELECTRICAL" state word; "TR_Data" timer fields and redraw flags
//         (bit 0x04)
// Writes  "TR_Data" timer fields (ET and chronograph state, references and
//         times), and clears its own redraw bit once it has redrawn
// Raises  65657 / 65658 (GMT hours back / forward), 65659 / 65660 (GMT
//         minutes back / forward), each with argument 1
// Plays   no sounds
#include "clock/resources.h"
#include "clock/timers.h"
#include "frame/elements.h"
#include "frame/gauge_definition.h"
#include "frame/named_records.h"
#include "frame/services.h"

namespace clock_gauge {
namespace {

using namespace frame;

constexpr std::uint32_t seconds_token = 5;
constexpr std::uint32_t hours_token = 6;
constexpr std::uint32_t minutes_token = 7;
constexpr std::uint32_t day_token = 8;
constexpr std::uint32_t tick_token = 1;
constexpr std::uint32_t no_token = 0;

ClockState clock;

// Host variables, bound and refreshed in this order.
ModuleVar seconds = token_var(seconds_token);
ModuleVar day = token_var(day_token);
ModuleVar hours = token_var(hours_token);
ModuleVar minutes = token_var(minutes_token);
ModuleVar ticks = token_var(tick_token);
ModuleVar* const vars[] = {&seconds, &day, &hours, &minutes, &ticks};
// Start-up needs the time base only.
ModuleVar* const time_vars[] = {&seconds, &day, &hours, &minutes};

void take_time_base() { clock.now_hours = time_base(day.value, hours.value, minutes.value, seconds.value); }

bool powered() { return power_state == frame::powered; }

// The timer fields of whichever record is bound, read and written whole.
template <typename Operation>
void on_timers(Operation operation) {
  TimerRecord timers = read_timers(tr_data);
  operation(timers);
  write_timers(tr_data, timers);
}

// Value callbacks. The upper drums take their source from the element; the
// lower ones show what the update routine computed.

double GAUGE_CALL upper_hours_value(ModuleVar* hours_source) {
  clock.upper_colon = powered() ? colon_shown : blank;
  return powered() ? hours_source->value : blank;
}
// The colon comes before the hours drum in the chain: it shows the power
// test of the frame before.
double GAUGE_CALL upper_colon_value(ModuleVar*) { return clock.upper_colon; }
double GAUGE_CALL upper_minutes_tens_value(ModuleVar* minutes_source) {
  return powered() ? tens(minutes_source->value) : blank;
}
double GAUGE_CALL upper_minutes_units_value(ModuleVar* minutes_source) {
  return powered() ? units(minutes_source->value) : blank;
}
template <int digit>
double GAUGE_CALL lower_digit_value(ModuleVar*) {
  return clock.lower.digits[digit - 1];
}
double GAUGE_CALL lower_colon_value(ModuleVar*) { return clock.lower.colon; }
double GAUGE_CALL chr_hand_value(ModuleVar*) { return sweep_hand_angle(clock, powered()); }
double GAUGE_CALL et_knob_frame(ModuleVar*) { return knob_frame(clock, read_timers(tr_data), ticks.value); }
double GAUGE_CALL fixed_frame(ModuleVar*) { return 0; }

// Element tree: a chain from the dial (#1) down to the ET knob (#14),
// declared here from its end.

// A drum strip and the value that shows its top cell; -1 shows the blank
// cell at its bottom.
struct Strip {
  std::int32_t bitmap;
  double top_value;
};
constexpr Strip digit_strip = {bitmaps::digit_strip, 10};
constexpr Strip hours_strip = {bitmaps::hours_strip, 23};
constexpr Strip colon_strip = {bitmaps::colon_strip, 0};

constexpr DrumFields window(Strip strip, Point at, std::uint32_t token, ValueCallback value) {
  return {.strip = strip.bitmap, .at = at, .position = value, .bounds = {strip.top_value, blank}, .token = token};
}
constexpr std::uint32_t drum_flags = 0x6;
constexpr std::uint32_t knob_flags = 0x3;

constexpr NeedleFields chronograph_hand = {.bitmap = bitmaps::sweep_hand,
                                           .at = {72, 72},
                                           .pivot = {7, 7},
                                           .point = {60, 7},
                                           .token = seconds_token,
                                           .angle = chr_hand_value};

// clang-format off
//                                      bitmap               position    frame          frames
constexpr IconFields et_knob_fields =    {bitmaps::et_knob,    {4, 106},   et_knob_frame, bitmaps::et_knob_frames};
constexpr IconFields fixed_knob_fields = {bitmaps::fixed_knob, {112, 110}, fixed_frame,   1};

Icon et_knob = icon(et_knob_fields, knob_flags);                                                           // #14
Icon fixed_knob = icon(fixed_knob_fields, knob_flags, children<et_knob>);                                  // #13
Needle unlit_hand = needle(chronograph_hand, 0x3, children<fixed_knob>);                                 // #12
Needle lit_hand = needle(chronograph_hand, 0x7, children<unlit_hand>);                                   // #11
//                                            strip        position  token          value
MovingImage gmt_hours = drum(window(          hours_strip, {48, 40}, hours_token,   upper_hours_value),         drum_flags, children<lit_hand>);           // #10
MovingImage gmt_minutes_tens = drum(window(   digit_strip, {78, 40}, minutes_token, upper_minutes_tens_value),  drum_flags, children<gmt_hours>);          // #9
MovingImage gmt_minutes_units = drum(window(  digit_strip, {88, 40}, minutes_token, upper_minutes_units_value), drum_flags, children<gmt_minutes_tens>);   // #8
MovingImage lower_digit_1 = drum(window(      digit_strip, {48, 88}, no_token,      lower_digit_value<1>),      drum_flags, children<gmt_minutes_units>);  // #7
MovingImage lower_digit_2 = drum(window(      digit_strip, {58, 88}, no_token,      lower_digit_value<2>),      drum_flags, children<lower_digit_1>);      // #6
MovingImage lower_digit_3 = drum(window(      digit_strip, {78, 88}, no_token,      lower_digit_value<3>),      drum_flags, children<lower_digit_2>);      // #5
MovingImage lower_digit_4 = drum(window(      digit_strip, {88, 88}, no_token,      lower_digit_value<4>),      drum_flags, children<lower_digit_3>);      // #4
MovingImage lower_colon = drum(window(        colon_strip, {68, 88}, no_token,      lower_colon_value),         drum_flags, children<lower_digit_4>);      // #3
MovingImage upper_colon = drum(window(        colon_strip, {68, 40}, no_token,      upper_colon_value),         drum_flags, children<lower_colon>);        // #2
StaticImage dial = static_image({bitmaps::dial, {0, 0}}, 0x1, children<upper_colon>);                    // #1
// clang-format on

// Lighting: the dial is lit for any nonzero electrical state, and one of the
// two sweep hands shows.
ElementHeader* const lit_set[] = {&dial.header};
ElementHeader* const lit_variants[] = {&lit_hand.header};
ElementHeader* const unlit_variants[] = {&unlit_hand.header};

// Mouse operations.

struct ClockStep {
  std::uint32_t event;  // the host's clock-setting key event
  double hours;         // how far the simulator clock moves
};
constexpr ClockStep clock_hours_back = {65657, -1.0};
constexpr ClockStep clock_hours_forward = {65658, +1.0};
constexpr ClockStep clock_minutes_back = {65659, -one_minute};
constexpr ClockStep clock_minutes_forward = {65660, +one_minute};

template <const ClockStep& step>
std::int32_t GAUGE_CALL set_clock(std::uint32_t, std::uint32_t) {
  send_key_event(step.event, 1);
  shift_references(clock, step.hours);
  return 0;
}

// clang-format off
//                                         test                      limit        reference change
constexpr EtAdjustment et_hours_down =   {EtAdjustment::at_least,  1.0,         +1.0};
constexpr EtAdjustment et_hours_up =     {EtAdjustment::below,     99.0,        -1.0};
constexpr EtAdjustment et_minutes_down = {EtAdjustment::above,     one_minute,  +one_minute};
constexpr EtAdjustment et_minutes_up =   {EtAdjustment::below,     99.9833334,  -one_minute};
// clang-format on

template <const EtAdjustment& adjustment>
std::int32_t GAUGE_CALL adjust(std::uint32_t, std::uint32_t) {
  adjust_et(clock, read_timers(tr_data), adjustment);
  return 0;
}

std::int32_t GAUGE_CALL et_run_position(std::uint32_t, std::uint32_t) {
  on_timers([](TimerRecord& timers) { et_run(clock, timers); });
  return 0;
}
std::int32_t GAUGE_CALL et_hold_position(std::uint32_t, std::uint32_t) {
  on_timers(et_hold);
  return 0;
}
std::int32_t GAUGE_CALL et_reset_position(std::uint32_t, std::uint32_t) {
  on_timers([](TimerRecord& timers) { et_reset(clock, timers, ticks.value); });
  return 0;
}
std::int32_t GAUGE_CALL chr_button(std::uint32_t, std::uint32_t) {
  on_timers([](TimerRecord& timers) { press_chr_button(clock, timers); });
  return 0;
}

constexpr std::uint32_t buttons = 0x20000000;
constexpr std::int32_t decreases = 2, increases = 1, knob_or_button = 5;

// clang-format off
MouseRect mouse_list[] = {
    mouse_parent_area(41996),
    //                box                  cursor          flags    event  operation
    mouse_child_area({54, 43, 10, 15},   decreases,      buttons, 0,     set_clock<clock_hours_back>),
    mouse_child_area({64, 43, 10, 15},   increases,      buttons, 0,     set_clock<clock_hours_forward>),
    mouse_child_area({74, 43, 10, 15},   decreases,      buttons, 0,     set_clock<clock_minutes_back>),
    mouse_child_area({84, 43, 10, 15},   increases,      buttons, 0,     set_clock<clock_minutes_forward>),
    mouse_child_area({54, 89, 10, 15},   decreases,      buttons, 0,     adjust<et_hours_down>),
    mouse_child_area({64, 89, 10, 15},   increases,      buttons, 0,     adjust<et_hours_up>),
    mouse_child_area({74, 89, 10, 15},   decreases,      buttons, 0,     adjust<et_minutes_down>),
    mouse_child_area({84, 89, 10, 15},   increases,      buttons, 0,     adjust<et_minutes_up>),
    mouse_child_area({4, 90, 20, 20},    knob_or_button, buttons, 0,     et_run_position),
    mouse_child_area({-6, 120, 20, 20},  knob_or_button, buttons, 0,     et_hold_position),
    mouse_child_area({14, 120, 20, 20},  knob_or_button, buttons, 0,     et_reset_position),
    mouse_child_area({8, 12, 15, 15},    knob_or_button, buttons, 0,     chr_button),
    mouse_list_end(),
};
// clang-format on

const NamedRecord* const record_order[] = {&electrical_record, &tr_data_record};
constexpr DrawStep draw_order[] = {DrawStep::redraw_request, DrawStep::power_read, DrawStep::lighting_change};

// The timers carry on from what the record held when the gauge was loaded.
void start_timers() {
  lookup_all(time_vars);
  take_time_base();
  carry_over(clock, read_timers(tr_data));
}

void update_timers() {
  take_time_base();
  on_timers([](TimerRecord& timers) { update_display(clock, timers, powered()); });
}

constexpr GaugeDefinition gauge = {
    .name = "TRClock",
    .default_width = 146,
    .root = &dial.header,
    .mouse_list = mouse_list,
    .bind_order = vars,
    .record_order = record_order,
    .lookup_order = vars,
    .lighting = {lit_set, lit_variants, unlit_variants},
    .redraw_bit = 0x04,
    .draw_order = draw_order,
    .on_initialize = start_timers,
    .on_update = update_timers,
};

}  // namespace
}  // namespace clock_gauge

constinit frame::GaugeHeader frame::gauge_header = frame::header_of<clock_gauge::gauge>();
