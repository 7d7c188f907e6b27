// The "TRClock" gauge: GMT on the upper drums, the ET or the chronograph on
// the lower ones, the chronograph's sweep hand over the 60-mark dial, the ET
// knob, and click areas that set the simulator clock and adjust the ET.
#include "clock/timers.h"
#include "frame/callbacks.h"
#include "frame/declare.h"
#include "frame/named_records.h"
#include "frame/routines.h"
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
constexpr std::uint32_t redraw_bit = 0x04;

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
constexpr Strip digit_strip = {2030, 10};  // 0, 9 ... 1, 0, blank
constexpr Strip hours_strip = {2040, 23};  // 23 ... 00, blank
constexpr Strip colon_strip = {2050, 0};   // colon, blank

constexpr MovingImage drum(Strip strip, Point at, std::uint32_t token, ValueCallback value,
                           ElementHeader** children) {
  MovingImage image{};
  image.header = element_header(kind_moving_image, strip.bitmap, at, 0x6, children);
  image.horizontal_source = token_var(no_token);
  image.horizontal_callback = drum_column_value;
  image.vertical_source = token_var(token);
  image.vertical_callback = value;
  image.vertical_bounds[0] = strip.top_value;
  image.vertical_bounds[1] = blank;
  return image;
}

constexpr Needle sweep_hand(std::uint32_t flags, ElementHeader** children) {
  Needle hand{};
  hand.header = element_header(kind_needle, 2000, {72, 72}, flags, children, nullptr, {7, 7});
  hand.source = token_var(seconds_token);
  hand.callback = chr_hand_value;
  hand.point_x = 60;
  hand.point_y = 7;
  return hand;
}

constexpr Icon knob(std::int32_t first_frame, Point at, ValueCallback frame, std::uint32_t frames,
                    ElementHeader** children) {
  Icon icon{};
  icon.header = element_header(kind_icon, first_frame, at, 0x3, children);
  icon.source = token_var(no_token);
  icon.callback = frame;
  icon.frame_count = frames;
  return icon;
}

//                               bitmap  position    frame           frames
Icon et_knob = knob(             2010,   {4, 106},   et_knob_frame,  3, nullptr);                          // #14
ElementHeader* after_13[] = {&et_knob.header, nullptr};
Icon fixed_knob = knob(          2023,   {112, 110}, fixed_frame,    1, after_13);                         // #13
ElementHeader* after_12[] = {&fixed_knob.header, nullptr};
Needle unlit_hand = sweep_hand(0x3, after_12);                                                          // #12
ElementHeader* after_11[] = {&unlit_hand.header, nullptr};
Needle lit_hand = sweep_hand(0x7, after_11);                                                            // #11
ElementHeader* after_10[] = {&lit_hand.header, nullptr};
//                                   strip        position  token          value
MovingImage gmt_hours = drum(        hours_strip, {48, 40}, hours_token,   upper_hours_value,         after_10);  // #10
ElementHeader* after_9[] = {&gmt_hours.header, nullptr};
MovingImage gmt_minutes_tens = drum( digit_strip, {78, 40}, minutes_token, upper_minutes_tens_value,  after_9);   // #9
ElementHeader* after_8[] = {&gmt_minutes_tens.header, nullptr};
MovingImage gmt_minutes_units = drum(digit_strip, {88, 40}, minutes_token, upper_minutes_units_value, after_8);   // #8
ElementHeader* after_7[] = {&gmt_minutes_units.header, nullptr};
MovingImage lower_digit_1 = drum(    digit_strip, {48, 88}, no_token,      lower_digit_value<1>,      after_7);   // #7
ElementHeader* after_6[] = {&lower_digit_1.header, nullptr};
MovingImage lower_digit_2 = drum(    digit_strip, {58, 88}, no_token,      lower_digit_value<2>,      after_6);   // #6
ElementHeader* after_5[] = {&lower_digit_2.header, nullptr};
MovingImage lower_digit_3 = drum(    digit_strip, {78, 88}, no_token,      lower_digit_value<3>,      after_5);   // #5
ElementHeader* after_4[] = {&lower_digit_3.header, nullptr};
MovingImage lower_digit_4 = drum(    digit_strip, {88, 88}, no_token,      lower_digit_value<4>,      after_4);   // #4
ElementHeader* after_3[] = {&lower_digit_4.header, nullptr};
MovingImage lower_colon = drum(      colon_strip, {68, 88}, no_token,      lower_colon_value,         after_3);   // #3
ElementHeader* after_2[] = {&lower_colon.header, nullptr};
MovingImage upper_colon = drum(      colon_strip, {68, 40}, no_token,      upper_colon_value,         after_2);   // #2
ElementHeader* after_1[] = {&upper_colon.header, nullptr};
StaticImage dial = {element_header(kind_static_image, 1000, {0, 0}, 0x1, after_1), nullptr, {}};          // #1
ElementHeader* root = &dial.header;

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

//                                         test                      limit        reference change
constexpr EtAdjustment et_hours_down =   {EtAdjustment::at_least,  1.0,         +1.0};
constexpr EtAdjustment et_hours_up =     {EtAdjustment::below,     99.0,        -1.0};
constexpr EtAdjustment et_minutes_down = {EtAdjustment::above,     one_minute,  +one_minute};
constexpr EtAdjustment et_minutes_up =   {EtAdjustment::below,     99.9833334,  -one_minute};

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

const GaugeFrame gauge = {root,
                          mouse_list,
                          {root, lit_set, lit_variants, unlit_variants},
                          redraw_bit,
                          {DrawStep::redraw_request, DrawStep::power_read, DrawStep::lighting_change}};

void GAUGE_CALL query_routine() { query(gauge); }
void GAUGE_CALL install_routine(void* resource_handle) { install(gauge, resource_handle, vars, true); }
void GAUGE_CALL initialize_routine() {
  bind_electrical();
  bind_tr_data();
  lookup_all(time_vars);
  take_time_base();
  carry_over(clock, read_timers(tr_data));
  update_lighting(gauge.lighting, power_state);
  element_list_initialize(root);
}
void GAUGE_CALL update_routine() {
  lookup_all(vars);
  take_time_base();
  on_timers([](TimerRecord& timers) { update_display(clock, timers, powered()); });
  element_list_update(root);
}
void GAUGE_CALL generate_routine(std::uint32_t phase) { generate(gauge, phase); }
void GAUGE_CALL draw_routine() {
  run_draw_steps(gauge);
  element_list_plot(root);
}
void GAUGE_CALL kill_routine() { kill(gauge); }

}  // namespace
}  // namespace clock_gauge

frame::GaugeHeader frame::gauge_header = {
    gauge_header_version, "TRClock", &clock_gauge::root,
    clock_gauge::query_routine, clock_gauge::install_routine, clock_gauge::initialize_routine,
    clock_gauge::update_routine, clock_gauge::generate_routine, clock_gauge::draw_routine, clock_gauge::kill_routine,
    0, 146, {},
};
