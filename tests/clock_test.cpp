// The panel clock driven through the host: GMT drums, the ET and the
// chronograph, the click areas, power, and timers carried over a reload in
// the panel's "TR_Data" record. Also the host's simulated GMT clock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/error.h"
#include "host/simulation/clock_timers.h"
#include "host/simulation/electrical.h"
#include "host/simulation/gmt_clock.h"
#include "host/simulation/systems.h"
#include "support.h"

namespace {

using support::hidden;
using support::lit;
namespace gmt = host::gmt_clock;
namespace tr_data = frame::schema::tr_data;

// The tests write a GMT time into the host's tokens or click a mouse area, run a frame, and then
// read element values and the shared timer record. ClockGauge carries the helpers for this and
// ClockReload adds a module swap, while GmtClock and the flight variable test load no gauge.
// Results show only after a frame, and some need a second one, so the order of set, frame and
// check matters. The -1 here is the bottom bound of the drums, the value they take when they show
// nothing.
constexpr double blank = -1;
// The hand's value is in degrees, 6 for each second, less 90: 0 s gives -90, 15 s gives 0 and 45 s
// gives 180.
constexpr double hand_at_top = -90;

// Hours from the start of day 0.
constexpr double hms(double hours, double minutes, double seconds = 0) { return hours + minutes / 60 + seconds / 3600; }
// Day 1, 12:00: where the timers below start.
constexpr double start = hms(36, 0);

// Element numbers along the clock's chain, from the dial (1) down.
// clang-format off
enum Element {
  // The order is that of the chain, where the lower digits come last digit first.
  // DeclaresTheClockAsItsPanelHoldsIt uses number - 1 as its table row, so a new element shifts
  // both.
  dial = 1, upper_colon, lower_colon, lower_digit_4, lower_digit_3, lower_digit_2, lower_digit_1,
  gmt_minutes_units, gmt_minutes_tens, gmt_hours, lit_hand, unlit_hand, fixed_knob, et_knob,
};
// Mouse area numbers, from the first child area.
enum Area {
  // These numbers index the gauge's mouse list directly and are also what click() returns; 0 means
  // that no area took the click.
  clock_hours_back = 1, clock_hours_forward, clock_minutes_back, clock_minutes_forward,
  et_hours_down, et_hours_up, et_minutes_down, et_minutes_up, et_run, et_hold, et_reset, chr_button,
};
// clang-format on
constexpr double knob_reset = 0, knob_run = 1, knob_hold = 2;

// The ASSERT leaves only this helper, not the calling test. It keeps the loop from reading past
// the end of the shorter list.
void expect_drums(const std::vector<double>& shown, const std::vector<double>& expected, const std::string& context) {
  ASSERT_EQ(shown.size(), expected.size());
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_NEAR(shown[i], expected[i], 1e-6) << context << ", drum " << i;
}

// The panel is declared before the plot log because the log is built from it, and members are
// initialised in that order. The gauge pointer is null until load() or start_at() has run, and the
// helpers that read elements or click use it unchecked.
struct ClockGauge : ::testing::Test {
  host::Panel panel;
  support::PlotLog plots{panel};
  host::Gauge* gauge = nullptr;

  // The record is published before a module is loaded, so that a starting gauge finds it and keeps
  // its timers there. One test takes it away again to see the gauge manage without it.
  ClockGauge() { host::clock_timers::publish(panel); }

  host::Gauge& load() { return *(gauge = &panel.load_module("clock_gauge", "TRClock")); }
  // The time is set before the gauge starts, so its first look at the clock already gives this
  // hour and not the panel's own starting time.
  host::Gauge& start_at(double hours) {
    set_time(hours);
    load().start();
    return *gauge;
  }

  frame::ElementHeader* element(int number) { return support::chain_element(*gauge, number); }
  double shown(int number) { return gauge->value(element(number)); }
  // Hours, colon, minutes tens, minutes units.
  std::vector<double> upper_window() {
    return {shown(gmt_hours), shown(upper_colon), shown(gmt_minutes_tens), shown(gmt_minutes_units)};
  }
  // Digits 1 and 2, colon, digits 3 and 4, as the window reads left to right.
  std::vector<double> lower_window() {
    // The element numbers run against the reading order here, so the list is put together by hand.
    // For 1 h 05 it reads 0, 1, 0, 0, 5, where the middle 0 is the colon being shown.
    return {shown(lower_digit_1), shown(lower_digit_2), shown(lower_colon), shown(lower_digit_3), shown(lower_digit_4)};
  }
  // Both needles are declared with the same source token and only one is visible at a time, so a
  // difference between them would show as a jump when the power changes.
  double hand() {
    EXPECT_EQ(shown(lit_hand), shown(unlit_hand)) << "both sweep hands take one value";
    return shown(lit_hand);
  }

  // Takes hours from the start of day 0, so 36 is day 1 at 12:00. The clock wants seconds, hence
  // the factor 3600.
  void set_time(double hours) { gmt::write(panel.tokens(), gmt::gmt_time(hours * 3600)); }
  // One gauge frame at that time. The host's own systems stand still.
  void frame_at(double hours) {
    // Only the gauge runs, so the time stays exactly as set. Tests that need the host's clock or
    // its ticks to advance call panel.run_frames() instead.
    set_time(hours);
    gauge->run_frame();
  }

  // Clicks the centre of a child area and checks that the area took it.
  void press(int area) {
    // The middle is found in whole pixels: the area at 4, 90 with sides of 20 is clicked at 14,
    // 100. Comparing the returned number also shows that no other area took the point.
    const frame::MouseRect& box = gauge->mouse().list[area];
    ASSERT_EQ(gauge->click(box.x + box.width / 2, box.y + box.height / 2), area);
  }

  // The draw routine reads the electrical state; the next update acts on it.
  void power(std::int32_t state) {
    // One frame is enough for the new state to be read but not for its effect to show in the
    // values, so callers run another before they check those.
    host::electrical::set_state(panel, state);
    gauge->run_frame();
  }

  // Publishing again gives back the record that is already there with its contents, which is why
  // the readers below can go through this call. In a test that unpublished the record, calling any
  // of them would bring it back.
  host::ByteRecord& timers() { return host::clock_timers::publish(panel); }
  std::int32_t et_running() { return timers().read(tr_data::et_running); }
  std::int32_t chr_running() { return timers().read(tr_data::chr_running); }
  double et_hours() { return timers().read(tr_data::et_hours); }
  double chr_hours() { return timers().read(tr_data::chr_hours); }
};

TEST_F(ClockGauge, DeclaresTheClockAsItsPanelHoldsIt) {
  load();
  EXPECT_EQ(gauge->header().version, 610u);
  EXPECT_EQ(gauge->header().default_width, 146u);
  std::vector<std::uint32_t> declared_flags;
  // The flags are collected before start(), because starting applies the lighting and changes
  // them. The table below holds the declared values.
  for (int number = 1; number <= 14; ++number) declared_flags.push_back(element(number)->draw_flags);
  gauge->start();
  const frame::ImageRecord* dial_image = reinterpret_cast<frame::StaticImage*>(gauge->root())->image;
  ASSERT_NE(dial_image, nullptr);
  EXPECT_EQ(dial_image->size.width, 146u);
  EXPECT_EQ(dial_image->size.height, 150u);

  struct Row {
    std::uint32_t kind;
    std::int32_t bitmap, x, y;
    std::uint32_t flags;  // as the module declares them, before the lighting
    std::uint32_t token;
    double top, bottom;  // drums: vertical bounds; icons: frames in top
  };
  constexpr std::uint32_t image = frame::kind_static_image, drum = frame::kind_moving_image,
                          needle = frame::kind_needle, icon = frame::kind_icon;
  // The rows are in Element order, so row 0 is the dial and row 13 the ET knob. Most drums have
  // token 0 since the gauge sets their values itself; the three GMT drums name a token, 7 for
  // minutes and 6 for hours.
  const Row rows[] = {
      {image, 1000, 0, 0, 0x1, 0, 0, 0},    {drum, 2050, 68, 40, 0x6, 0, 0, -1},  {drum, 2050, 68, 88, 0x6, 0, 0, -1},
      {drum, 2030, 88, 88, 0x6, 0, 10, -1}, {drum, 2030, 78, 88, 0x6, 0, 10, -1}, {drum, 2030, 58, 88, 0x6, 0, 10, -1},
      {drum, 2030, 48, 88, 0x6, 0, 10, -1}, {drum, 2030, 88, 40, 0x6, 7, 10, -1}, {drum, 2030, 78, 40, 0x6, 7, 10, -1},
      {drum, 2040, 48, 40, 0x6, 6, 23, -1}, {needle, 2000, 72, 72, 0x7, 5, 0, 0}, {needle, 2000, 72, 72, 0x3, 5, 0, 0},
      {icon, 2023, 112, 110, 0x3, 0, 1, 0}, {icon, 2010, 4, 106, 0x3, 0, 3, 0},
  };
  for (int number = 1; number <= 14; ++number) {
    const Row& row = rows[number - 1];
    frame::ElementHeader* e = element(number);
    const std::string at = "element " + std::to_string(number);
    EXPECT_EQ(e->kind, row.kind) << at;
    EXPECT_EQ(e->bitmap_id, row.bitmap) << at;
    EXPECT_EQ(e->position_x, row.x) << at;
    EXPECT_EQ(e->position_y, row.y) << at;
    EXPECT_EQ(declared_flags[std::size_t(number - 1)], row.flags) << at;
    const frame::FailureRecord* failures = e->failures;
    EXPECT_EQ(failures, nullptr) << at;
    frame::ElementHeader** children = e->children;
    if (number == 14) {
      EXPECT_EQ(children, nullptr) << "the chain ends at the ET knob";
    } else {
      // The child list ends with a null entry, so a null in second place means exactly one child.
      EXPECT_EQ(children[1], nullptr) << at << " has one child";
    }
    if (row.kind == drum) {
      const auto* d = reinterpret_cast<const frame::MovingImage*>(e);
      EXPECT_EQ(d->vertical_source.token, row.token) << at;
      EXPECT_EQ(d->horizontal_source.token, 0u) << at;
      const double bounds[4] = {d->vertical_bounds[0], d->vertical_bounds[1], d->horizontal_bounds[0],
                                d->horizontal_bounds[1]};
      EXPECT_EQ(bounds[0], row.top) << at;
      EXPECT_EQ(bounds[1], row.bottom) << at;
      EXPECT_EQ(bounds[2], 0.0) << at;
      EXPECT_EQ(bounds[3], 0.0) << at;
    } else if (row.kind == needle) {
      const auto* n = reinterpret_cast<const frame::Needle*>(e);
      EXPECT_EQ(n->source.token, row.token) << at;
      EXPECT_EQ(e->offset_x, 7) << at;
      EXPECT_EQ(e->offset_y, 7) << at;
      EXPECT_EQ(n->point_x, 60) << at;
      EXPECT_EQ(n->point_y, 7) << at;
      EXPECT_EQ(n->extra_word, 0u) << at;
    } else if (row.kind == icon) {
      const auto* i = reinterpret_cast<const frame::Icon*>(e);
      EXPECT_EQ(i->frame_count, std::uint32_t(row.top)) << at;
    }
  }
  // Started without an electrical state: lit, with the lit sweep hand only.
  EXPECT_EQ(gauge->root()->draw_flags & 0x7u, 0x5u);
  EXPECT_FALSE(hidden(element(lit_hand)));
  EXPECT_TRUE(hidden(element(unlit_hand)));
  gauge->run_frame();
  // Numbers 2 to 10 are the nine drums, which relies on their standing together in Element.
  for (int drum_number = upper_colon; drum_number <= gmt_hours; ++drum_number) {
    EXPECT_EQ(gauge->elements().find(element(drum_number))->horizontal, 1.0) << "drums never move sideways";
  }
  EXPECT_EQ(shown(fixed_knob), 0.0);
}

TEST_F(ClockGauge, DeclaresTwelveSeparateClickAreas) {
  load().start();
  constexpr std::uint32_t left = 0x20000000;
  // The rows are in the order of Area. The window areas are 10 wide and start 10 apart, at 54, 64,
  // 74 and 84, so they touch without overlapping and a click at a shared edge belongs to one of
  // them.
  const support::ExpectedArea areas[] = {
      {54, 43, 10, 15, 2, left}, {64, 43, 10, 15, 1, left},  {74, 43, 10, 15, 2, left},  {84, 43, 10, 15, 1, left},
      {54, 89, 10, 15, 2, left}, {64, 89, 10, 15, 1, left},  {74, 89, 10, 15, 2, left},  {84, 89, 10, 15, 1, left},
      {4, 90, 20, 20, 5, left},  {-6, 120, 20, 20, 5, left}, {14, 120, 20, 20, 5, left}, {8, 12, 15, 15, 5, left},
  };
  support::expect_mouse_list(gauge->mouse().list, 41996, areas);
}

TEST_F(ClockGauge, GmtDrumsShowHoursAndMinutesWithTheirLeadingZeros) {
  struct Case {
    double hours, minutes;
    std::vector<double> shown;  // hours, colon, minutes tens, minutes units
  };
  const Case cases[] = {
      {12, 7, {12, 0, 0, 7}}, {0, 0, {0, 0, 0, 0}},  {23, 59, {23, 0, 5, 9}},
      {9, 30, {9, 0, 3, 0}},  {1, 10, {1, 0, 1, 0}},
  };
  start_at(start);
  for (const Case& c : cases) {
    // The 24 puts the case on day 1. The 25 seconds keep the time well inside its minute, so a
    // rounding error cannot tip it into the next one: 12:07:25 must show tens 0 and units 7.
    frame_at(hms(24 + c.hours, c.minutes, 25));
    // The colon takes the power test of the hours drum, which comes after it
    // in the chain: it follows a frame later.
    gauge->run_frame();
    expect_drums(upper_window(), c.shown, std::to_string(c.hours) + ":" + std::to_string(c.minutes));
  }
}

// The one button goes round three steps, start, stop and reset, and what a click does depends on
// whether the chronograph runs and, when it does not, whether it holds a time.
TEST_F(ClockGauge, ChronographButtonStartsStopsAndResets) {
  start_at(start);
  gauge->run_frame();
  expect_drums(lower_window(), {blank, blank, blank, blank, blank}, "reset");
  EXPECT_EQ(hand(), hand_at_top);

  press(chr_button);
  EXPECT_EQ(chr_running(), 1);
  EXPECT_EQ(chr_hours(), 0.0);
  // A chronograph running at 0 shows its units digit as 0, while a reset one is blank. This frame
  // at an unchanged time tells the two apart.
  frame_at(start);
  expect_drums(lower_window(), {blank, blank, blank, blank, 0}, "started from 0");
  EXPECT_EQ(hand(), hand_at_top);
  // 5 s times 6 degrees, less 90, is -60.
  frame_at(start + hms(0, 0, 5));
  EXPECT_NEAR(hand(), -60, 1e-3);

  press(chr_button);
  EXPECT_EQ(chr_running(), 0);
  // The value is kept so that the next check can ask for exact equality: a stopped chronograph
  // must not be computed again, not even to nearly the same number.
  const double stopped_at = chr_hours();
  EXPECT_NEAR(stopped_at, hms(0, 0, 5), 1e-6);
  frame_at(start + hms(0, 3, 0));
  EXPECT_EQ(chr_hours(), stopped_at) << "the elapsed value freezes";
  EXPECT_NEAR(hand(), -60, 1e-3);
  expect_drums(lower_window(), {blank, blank, blank, blank, 0}, "stopped");

  press(chr_button);
  EXPECT_EQ(chr_running(), 0);
  EXPECT_EQ(chr_hours(), 0.0);
  frame_at(start + hms(0, 4, 0));
  expect_drums(lower_window(), {blank, blank, blank, blank, blank}, "reset again");
  EXPECT_EQ(hand(), hand_at_top) << "the hand returns to the top";

  press(chr_button);
  // The click came at 4:00, the time of the last frame, so 4:10 leaves 10 s. Had the old reference
  // survived the reset, this would be over four minutes.
  frame_at(start + hms(0, 4, 10));
  EXPECT_NEAR(chr_hours(), hms(0, 0, 10), 1e-6) << "a new start counts from the click";
}

// The window shows whole minutes as tens and units, with the seconds left to the hand. At 12 min 5
// s it shows 1 and 2 and the hand stands at 5 times 6 less 90, or -60.
TEST_F(ClockGauge, ChronographShowsMinutesInTheWindowAndSecondsOnTheHand) {
  struct Case {
    double minutes, seconds;
    std::vector<double> window;
    double hand;
  };
  // For 251 minutes, 100 come off and leave 151, so the tens drum gets 15 and the units drum 1.
  // The value read back is the one given to the drum, which may lie above the drum's top bound of
  // 10.
  const Case cases[] = {
      {9, 30, {blank, blank, blank, blank, 9}, 90},  // the dial's 30 mark
      {0, 15, {blank, blank, blank, blank, 0}, 0},
      {12, 5, {blank, blank, blank, 1, 2}, -60},
      {59, 45, {blank, blank, blank, 5, 9}, 180},
      // The window starts again at 100 minutes. At 30 s past, since a float32 holds 100 min as 99:59.99.
      {100, 30, {blank, blank, blank, blank, 0}, 90},
      {150, 0, {blank, blank, blank, 5, 0}, hand_at_top},
      // 100 minutes come off once only: at 200 the tens drum gets 10.
      {200, 10, {blank, blank, blank, 10, 0}, -30},
      {251, 20, {blank, blank, blank, 15, 1}, 30},
  };
  start_at(start);
  // The chronograph is started once and runs through all the cases. Its time is the distance from
  // the click to the clock's present time, so the jumps between cases need no frames in between.
  press(chr_button);
  for (const Case& c : cases) {
    frame_at(start + hms(0, c.minutes, c.seconds));
    const std::string at = std::to_string(c.minutes) + " min " + std::to_string(c.seconds) + " s";
    expect_drums(lower_window(), c.window, at);
    // chr_hours is a float32: a few thousandths of a second off at hours.
    EXPECT_NEAR(hand(), c.hand, 0.02) << at;
  }
}

// Unlike the chronograph, the ET leaves the window blank while it stands at exactly 0, even when
// it is running. One second is enough to bring up all four digits and the colon.
TEST_F(ClockGauge, ElapsedTimeRunsHoldsAndResumes) {
  start_at(start);
  press(et_run);
  EXPECT_EQ(et_running(), 1);
  frame_at(start);
  expect_drums(lower_window(), {blank, blank, blank, blank, blank}, "just started: nothing has elapsed yet");
  frame_at(start + hms(0, 0, 1));
  expect_drums(lower_window(), {0, 0, 0, 0, 0}, "counting");

  frame_at(start + hms(1, 5, 20));
  expect_drums(lower_window(), {0, 1, 0, 0, 5}, "1 h 05");
  press(et_hold);
  EXPECT_EQ(et_running(), 0);
  frame_at(start + hms(3, 0));
  expect_drums(lower_window(), {0, 1, 0, 0, 5}, "held");
  // Running again has to leave out the time spent on hold. The ET stopped at 1:05:20 and starts
  // again at 3:00, so at 3:10 it is 1:15:20, and at 39:08 it is 1:05:20 plus 36:08, which gives
  // 37:13:20.
  press(et_run);
  frame_at(start + hms(3, 10));
  expect_drums(lower_window(), {0, 1, 0, 1, 5}, "resumed from the held value");
  frame_at(start + hms(39, 8));
  expect_drums(lower_window(), {3, 7, 0, 1, 3}, "37 h 13");
}

TEST_F(ClockGauge, ResetShowsResetOnTheKnobForSevenTicksThenHold) {
  start_at(start);
  // The knob's image is timed in ticks, so the whole panel has to run here. A fresh module shows
  // RESET for its first ticks, and ten frames take it past them.
  panel.run_frames(10);
  EXPECT_EQ(shown(et_knob), knob_hold);
  press(et_run);
  panel.run_frames(1);
  EXPECT_EQ(shown(et_knob), knob_run);
  // At 20 frames a second this is 10 s of running time.
  panel.run_frames(200);
  EXPECT_GT(et_hours(), 0.0);

  press(et_reset);
  EXPECT_EQ(et_running(), 0);
  EXPECT_EQ(et_hours(), 0.0);
  // Ticks 1 to 6 after the click still show RESET and the seventh shows HOLD. The timer itself was
  // already cleared by the click, as checked just before.
  for (int tick = 1; tick < 7; ++tick) {
    panel.run_frames(1);
    EXPECT_EQ(shown(et_knob), knob_reset) << "tick " << tick << " after the click";
    expect_drums(lower_window(), {blank, blank, blank, blank, blank}, "reset");
  }
  panel.run_frames(1);
  EXPECT_EQ(shown(et_knob), knob_hold);

  // The knob's areas act whatever the image shows.
  press(et_reset);
  press(et_run);
  panel.run_frames(1);
  EXPECT_EQ(et_running(), 1);
  EXPECT_EQ(shown(et_knob), knob_reset);
  // With the one frame above this makes seven ticks since the reset, when the knob may show what
  // the timer has been doing all along.
  panel.run_frames(6);
  EXPECT_EQ(shown(et_knob), knob_run);
}

// Each limit is tried from both sides. An hour can be taken off from 1 h upwards and added below
// 99 h. A minute can be taken off at 2 min but not at 1, and added at 99:58:30 but not at
// 99:59:30.
TEST_F(ClockGauge, EtAdjustmentsActOnlyWithinTheirLimits) {
  struct Case {
    double elapsed;  // hours
    int area;
    double change;  // of the ET, hours
  };
  const double minute = 0.01666667;
  // clang-format off
  const Case cases[] = {
      {hms(0, 40), et_hours_down, 0},
      {hms(1, 0), et_hours_down, -1},
      {hms(2, 30), et_hours_down, -1},
      {hms(98, 30), et_hours_up, +1},
      {hms(99, 0), et_hours_up, 0},
      {hms(0, 1), et_minutes_down, 0},
      {hms(0, 0, 30), et_minutes_down, 0},
      {hms(0, 2), et_minutes_down, -minute},
      {hms(5, 0), et_minutes_up, +minute},
      {hms(99, 58, 30), et_minutes_up, +minute},
      {hms(99, 59, 30), et_minutes_up, 0},
  };
  // clang-format on
  start_at(start);
  for (const Case& c : cases) {
    const std::string at = "area " + std::to_string(c.area) + " at " + std::to_string(c.elapsed) + " h";
    // Each case begins again from zero: the reset clears the last one, the clock goes back to the
    // start, and the run click takes its reference there.
    press(et_reset);
    frame_at(start);
    press(et_run);
    frame_at(start + c.elapsed);
    // Close to 99 h a float32 moves in steps of about 0.0000076 h, so a tolerance of 0.00001 h is
    // little more than one step.
    const double before = et_hours();
    EXPECT_NEAR(before, c.elapsed, 1e-5) << at;
    press(c.area);
    // A click moves the reference and the ET follows in the next frame. The time is the same as
    // before, so the difference is the adjustment alone.
    frame_at(start + c.elapsed);
    EXPECT_NEAR(et_hours() - before, c.change, 1e-5) << at;
  }
}

TEST_F(ClockGauge, EtAdjustmentsNeedAnEtOfTheirOwnInTheWindow) {
  start_at(start);
  // Reset: there is no reference to move.
  press(et_hours_up);
  frame_at(start + hms(0, 30));
  EXPECT_EQ(et_hours(), 0.0);
  expect_drums(lower_window(), {blank, blank, blank, blank, blank}, "reset");

  // The clock stands at 0:30 when the ET starts, so at 2:00 it has 1.5 h.
  press(et_run);
  frame_at(start + hms(2, 0));
  press(chr_button);
  // With the chronograph in the window all four adjustments must be ignored. They are clicked
  // together, so a single one that got through would show, unless its opposite cancelled it.
  for (int area : {et_hours_down, et_hours_up, et_minutes_down, et_minutes_up}) press(area);
  frame_at(start + hms(2, 0));
  EXPECT_NEAR(et_hours(), 1.5, 1e-6) << "the chronograph owns the window";

  // Stopped, then reset: the window is the ET's again.
  press(chr_button);
  press(chr_button);
  press(et_hours_up);
  frame_at(start + hms(2, 0));
  EXPECT_NEAR(et_hours(), 2.5, 1e-6);
  expect_drums(lower_window(), {0, 2, 0, 3, 0}, "adjusted while running");

  // Held: the moved reference is replaced when the ET runs again.
  press(et_hold);
  press(et_hours_up);
  frame_at(start + hms(2, 0));
  EXPECT_NEAR(et_hours(), 2.5, 1e-6) << "a held ET is not recomputed";
  // Running again sets a new reference from the held 2.5 h, which overwrites the one that the
  // click moved.
  press(et_run);
  frame_at(start + hms(2, 0));
  EXPECT_NEAR(et_hours(), 2.5, 1e-6) << "the adjustment made while holding is lost";
}

// The timers are measured against the clock, so moving the clock by an hour would move them too
// unless the gauge shifts their references by the same step. The four clicks go forward and back,
// and each is checked for its own effect.
TEST_F(ClockGauge, SettingTheClockLeavesRunningTimersAsTheyWere) {
  start_at(start);
  press(et_run);
  press(chr_button);
  frame_at(start + hms(0, 10, 20));
  const std::vector<double> window = lower_window();
  const double angle = hand();
  const double et = et_hours();

  struct Step {
    int area;
    std::uint32_t event;
    double hours;  // how far the host moves its clock
  };
  // clang-format off
  const Step steps[] = {
      {clock_hours_forward, 65658, +1}, {clock_minutes_forward, 65660, +1.0 / 60},
      {clock_hours_back, 65657, -1},    {clock_minutes_back, 65659, -1.0 / 60},
  };
  // clang-format on
  double now = start + hms(0, 10, 20);
  for (const Step& step : steps) {
    // Emptied before the click, so that exactly one event in the log must come from this area.
    panel.key_events().clear_log();
    press(step.area);
    ASSERT_EQ(panel.key_events().log().size(), 1u);
    EXPECT_EQ(panel.key_events().log()[0].event, step.event);
    EXPECT_EQ(panel.key_events().log()[0].argument, 1u);
    now += step.hours;
    EXPECT_NEAR(gmt::seconds_since_day_0(gmt::read(panel.tokens())) / 3600, now, 1e-9) << "the host stepped its clock";
    // The time is not set here, since the event has already moved the host's clock. The frame
    // shows whether the gauge allowed for it.
    gauge->run_frame();
    expect_drums(lower_window(), window, "area " + std::to_string(step.area));
    EXPECT_NEAR(hand(), angle, 1e-3) << "area " << step.area;
    EXPECT_NEAR(et_hours(), et, 1e-6) << "area " << step.area;
  }
}

TEST_F(ClockGauge, TheAreasReachTheirOperationsAndOtherClicksDoNothing) {
  start_at(start);
  press(et_run);
  frame_at(start + hms(2, 30));

  // Clicks outside every area: the background, the hand's pivot, the fixed
  // knob, the gaps between the window areas.
  const std::vector<std::uint8_t> record_before(timers().data(), timers().data() + timers().size());
  // The points include the neighbours of the upper window areas: 53 is one pixel left of the
  // first, and 94 is the first pixel after the last, which covers 84 to 93. At 60, 70 the click
  // falls between the two rows, which end at 57 and begin again at 89.
  for (auto [x, y] : {std::pair{0, 0}, {72, 72}, {130, 130}, {145, 149}, {53, 50}, {94, 50}, {60, 70}, {40, 100}}) {
    EXPECT_EQ(gauge->click(x, y), 0) << x << ", " << y;
  }
  EXPECT_TRUE(panel.key_events().log().empty());
  frame_at(start + hms(2, 30));
  EXPECT_EQ(std::vector<std::uint8_t>(timers().data(), timers().data() + timers().size()), record_before);
  expect_drums(lower_window(), {0, 2, 0, 3, 0}, "untouched");

  // Each window area moves the ET its own way.
  struct Adjustment {
    int area;
    std::vector<double> window;
  };
  // The steps build on one another: 2:30 less an hour is 1:30, plus an hour 2:30, less a minute
  // 2:29, plus a minute 2:30. The extra second in the frame keeps rounding from dropping a minute.
  for (const Adjustment& a :
       {Adjustment{et_hours_down, {0, 1, 0, 3, 0}}, Adjustment{et_hours_up, {0, 2, 0, 3, 0}},
        Adjustment{et_minutes_down, {0, 2, 0, 2, 9}}, Adjustment{et_minutes_up, {0, 2, 0, 3, 0}}}) {
    press(a.area);
    frame_at(start + hms(2, 30, 1));
    expect_drums(lower_window(), a.window, "area " + std::to_string(a.area));
  }
  press(et_hold);
  EXPECT_EQ(et_running(), 0);
  press(et_run);
  EXPECT_EQ(et_running(), 1);
  press(et_reset);
  EXPECT_EQ(et_hours(), 0.0);
  press(chr_button);
  EXPECT_EQ(chr_running(), 1);
  // The four setting areas each sent their event (checked in full above).
  for (int area : {clock_hours_back, clock_hours_forward, clock_minutes_back, clock_minutes_forward}) press(area);
  // The log was empty before, so a count of four also shows that the ET and chronograph clicks in
  // between sent no events.
  ASSERT_EQ(panel.key_events().log().size(), 4u);
}

TEST_F(ClockGauge, UnpoweredTheDisplayBlanksWhileTheTimersCountOn) {
  host::electrical::set_state(panel, 2);
  start_at(start);
  press(et_run);
  press(chr_button);
  // 12 s puts the hand at 12 times 6 less 90, or -18.
  frame_at(start + hms(0, 0, 12));
  gauge->run_frame();
  EXPECT_NEAR(hand(), -18, 1e-3);
  EXPECT_FALSE(hidden(element(lit_hand)));
  EXPECT_TRUE(hidden(element(unlit_hand)));

  power(0);
  // A moving hand would be at 30 by now. Staying at -18 shows that the hand is no longer fed,
  // though the chronograph counts on.
  frame_at(start + hms(0, 0, 20));
  EXPECT_NEAR(hand(), -18, 1e-3) << "the hand freezes where it was";
  // The colon follows the power a frame later than the digits, so it takes this frame before the
  // whole window is blank.
  gauge->run_frame();
  expect_drums(upper_window(), {blank, blank, blank, blank}, "unpowered");
  expect_drums(lower_window(), {blank, blank, blank, blank, blank}, "unpowered");
  EXPECT_FALSE(lit(element(dial)));
  EXPECT_TRUE(hidden(element(lit_hand)));
  EXPECT_FALSE(hidden(element(unlit_hand)));
  // The button and the knob still act.
  press(et_hold);
  EXPECT_EQ(et_running(), 0);
  press(et_run);

  power(2);
  // The chronograph was never stopped, so it is at 1 min 32 s: units digit 1, and the hand at 32
  // times 6 less 90, or 102.
  frame_at(start + hms(0, 1, 32));
  EXPECT_NEAR(hand(), 102, 1e-3) << "back on the true elapsed time";
  expect_drums(lower_window(), {blank, blank, blank, blank, 1}, "powered again");
  EXPECT_TRUE(lit(element(dial)));
  // The first click stops the chronograph and the second resets it, which gives the window back to
  // the ET.
  press(chr_button);
  press(chr_button);
  frame_at(start + hms(0, 2, 0));
  expect_drums(lower_window(), {0, 0, 0, 0, 1}, "the ET kept counting");
}

TEST_F(ClockGauge, StateOneIsLitButShowsNothing) {
  host::electrical::set_state(panel, 2);
  start_at(start);
  // Two frames let the start settle, so that a whole plot seen later must come from the change of
  // state.
  gauge->run_frame();
  gauge->run_frame();
  EXPECT_FALSE(plots.last(*gauge).whole_gauge);

  // Kept for comparison, since going from state 2 to state 1 plots the whole gauge again but must
  // leave both hands' flags as they are.
  const std::uint32_t hand_flags[2] = {element(lit_hand)->draw_flags, element(unlit_hand)->draw_flags};
  power(1);
  EXPECT_TRUE(plots.last(*gauge).whole_gauge) << "the lighting is applied anew";
  frame_at(start + hms(0, 1));
  EXPECT_FALSE(plots.last(*gauge).whole_gauge);
  gauge->run_frame();
  EXPECT_EQ(element(lit_hand)->draw_flags, hand_flags[0]) << "2 and 1 are both lit";
  EXPECT_EQ(element(unlit_hand)->draw_flags, hand_flags[1]);
  EXPECT_TRUE(lit(element(dial)));
  EXPECT_FALSE(hidden(element(lit_hand)));
  EXPECT_TRUE(hidden(element(unlit_hand)));
  expect_drums(upper_window(), {blank, blank, blank, blank}, "state 1");
  // The chronograph has not been started in this test, so the hand rests at the top.
  EXPECT_EQ(hand(), hand_at_top);
}

// A reload of the panel: the gauge is killed, the module unloaded and loaded
// afresh, and the new gauge starts over the same record.
struct ClockReload : ClockGauge {
  void reload_at(double hours) {
    // The order matters: the gauge is killed while its module is still loaded. After the unload
    // the pointer must not be used until start_at() has set it to the new gauge.
    gauge->kill();
    panel.unload(*gauge);
    start_at(hours);
    // Past the knob's RESET image, which a new module shows for its first ticks.
    panel.tokens().set_number(1, 100);
  }
};

TEST_F(ClockReload, RunningTimersContinue) {
  start_at(start);
  press(et_run);
  press(chr_button);
  frame_at(start + hms(0, 30));
  reload_at(start + hms(0, 30));
  // The timers started at 0:00 and the reload came at 0:30, so 40 minutes here means that the new
  // gauge took up both from the record without losing or doubling any time.
  frame_at(start + hms(0, 40));
  EXPECT_NEAR(et_hours(), hms(0, 40), 1e-5);
  expect_drums(lower_window(), {blank, blank, blank, 4, 0}, "the chronograph owns the window again");
  EXPECT_EQ(shown(et_knob), knob_run);
  press(chr_button);
  EXPECT_EQ(chr_running(), 0) << "the chronograph came back running: the next click stops it";
  frame_at(start + hms(0, 50));
  EXPECT_NEAR(chr_hours(), hms(0, 40), 1e-5) << "stopped, not reset: the elapsed time stays";
  expect_drums(lower_window(), {blank, blank, blank, 4, 0}, "the stopped chronograph keeps the window");
}

TEST_F(ClockReload, AHeldEtStaysHeldAndAStoppedChronographStaysStopped) {
  start_at(start);
  press(et_run);
  press(chr_button);
  frame_at(start + hms(1, 5));
  press(et_hold);
  press(chr_button);
  // The reload comes almost three hours after both timers stopped at 1:05, so a gauge that wrongly
  // took them as running would be far off.
  reload_at(start + hms(4, 0));
  frame_at(start + hms(5, 0));
  EXPECT_EQ(et_running(), 0);
  EXPECT_NEAR(et_hours(), hms(1, 5), 1e-5);
  EXPECT_NEAR(chr_hours(), hms(1, 5), 1e-5);
  // The chronograph counts minutes only, so 1:05 reads 65. The same time on the ET, checked
  // further down, reads as 1 hour and 05 minutes.
  expect_drums(lower_window(), {blank, blank, blank, 6, 5}, "stopped at 65 minutes");
  EXPECT_EQ(shown(et_knob), knob_hold);

  press(chr_button);
  frame_at(start + hms(5, 0));
  EXPECT_EQ(chr_hours(), 0.0) << "the chronograph came back stopped: the next click resets it";
  expect_drums(lower_window(), {0, 1, 0, 0, 5}, "the held ET is back in the window");
  press(et_run);
  frame_at(start + hms(5, 10));
  expect_drums(lower_window(), {0, 1, 0, 1, 5}, "and resumes from its held value");
}

TEST_F(ClockReload, WithoutTheSharedRecordTimersLastOnlyAsLongAsTheModule) {
  // The fixture has published the record, so it is withdrawn before the module loads. From here
  // the test looks only at the window, because et_hours() and its like would publish the record
  // again.
  panel.records().unpublish(tr_data::name);
  start_at(start);
  press(et_run);
  frame_at(start + hms(0, 20));
  // Kill and start without an unload keep the module and its own memory, so the ET goes on from
  // 0:20 to 0:30.
  gauge->kill();
  gauge->start();
  frame_at(start + hms(0, 30));
  expect_drums(lower_window(), {0, 0, 0, 3, 0}, "the module's own record kept the ET");

  reload_at(start + hms(0, 30));
  frame_at(start + hms(0, 40));
  expect_drums(lower_window(), {blank, blank, blank, blank, blank}, "a new module starts with zeros");
}

TEST_F(ClockGauge, BadTimeValuesNeverUpsetTheGauge) {
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(),
                        1e300,
                        -1e300,
                        4e9};
  // The record is spoilt before the gauge starts, so that taking up running timers from it also
  // meets a NaN and an infinity.
  timers().write(tr_data::et_running, 1);
  timers().write(tr_data::et_hours, std::numeric_limits<float>::quiet_NaN());
  timers().write(tr_data::chr_running, 1);
  timers().write(tr_data::chr_hours, std::numeric_limits<float>::infinity());
  start_at(start);
  // The finite values matter as well: 1e300 is beyond any integer type and 4e9 does not fit a
  // signed 32-bit integer.
  for (double value : bad) {
    for (unsigned token : {gmt::seconds_token, gmt::hours_token, gmt::minutes_token, gmt::day_token, 1u}) {
      panel.tokens().set_number(token, value);
      // Frames run before the clicks and after them, so the areas act on what the bad value
      // produced and the gauge then has to draw the result.
      panel.run_frames(2);
      for (int area = 1; area <= 12; ++area) press(area);
      panel.run_frames(2);
    }
  }
  // A sane time puts the clock right again, and a fresh ET counts from it.
  panel.tokens().set_number(1, 0);
  frame_at(start);
  // The reset clears what the bad values left in the ET before a new reference is taken.
  press(et_reset);
  press(et_run);
  frame_at(start + hms(0, 2, 30));
  gauge->run_frame();
  expect_drums(upper_window(), {12, 0, 0, 2}, "after bad values");
  EXPECT_NEAR(et_hours(), hms(0, 2, 30), 1e-6);
}

// The host's simulated GMT clock.
struct GmtClock : ::testing::Test {
  host::Panel panel;
  gmt::GmtTime now() { return gmt::read(panel.tokens()); }
};

// Days, hours and minutes must match exactly, so a carry that is missing or comes too early fails.
// Only the seconds have a tolerance.
void expect_time(const gmt::GmtTime& time, const gmt::GmtTime& expected, const std::string& context) {
  EXPECT_EQ(time.day, expected.day) << context;
  EXPECT_EQ(time.hours, expected.hours) << context;
  EXPECT_EQ(time.minutes, expected.minutes) << context;
  EXPECT_NEAR(time.seconds, expected.seconds, 1e-6) << context;
}

TEST_F(GmtClock, RunsAtTheFrameRateAndCarriesIntoTheDay) {
  expect_time(now(), {1, 12, 0, 0}, "a new panel");
  panel.run_frames(20);
  expect_time(now(), {1, 12, 0, 1}, "20 frames make a second");
  // A frame adds 0.05 s, so 59.98 becomes 60.03, which carries through minutes and hours and
  // leaves 0.03 s of the next day.
  gmt::write(panel.tokens(), {364, 23, 59, 59.98});
  panel.run_frames(1);
  expect_time(now(), {365, 0, 0, 0.03}, "past midnight");
  gmt::write(panel.tokens(), {365, 23, 59, 59.99});
  panel.run_frames(1);
  expect_time(now(), {366, 0, 0, 0.04}, "the day number counts on past a year");
}

TEST_F(GmtClock, KeyEventsStepByAnHourOrAMinuteAndCarry) {
  struct Case {
    gmt::GmtTime from;
    std::uint32_t event;
    gmt::GmtTime to;
  };
  // The carry also works below zero: an hour back from 0:30 on day 0 is 23:30 on day -1, not a
  // negative hour.
  const Case cases[] = {
      {{1, 10, 30, 5}, gmt::hours_back_event, {1, 9, 30, 5}},
      {{1, 23, 30, 0}, gmt::hours_forward_event, {2, 0, 30, 0}},
      {{5, 0, 0, 10}, gmt::minutes_back_event, {4, 23, 59, 10}},
      {{5, 12, 59, 0}, gmt::minutes_forward_event, {5, 13, 0, 0}},
      {{0, 0, 30, 0}, gmt::hours_back_event, {-1, 23, 30, 0}},
  };
  for (const Case& c : cases) {
    gmt::write(panel.tokens(), c.from);
    panel.key_events().send(c.event, 1);
    expect_time(now(), c.to, "event " + std::to_string(c.event));
  }
}

TEST_F(GmtClock, BadTimeTokensGiveNaNsNotCrashes) {
  for (double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
    panel.tokens().set_number(gmt::minutes_token, value);
    panel.run_frames(1);
    panel.key_events().send(gmt::minutes_forward_event, 1);
  }
  // Only the minutes were spoilt, yet the seconds are NaN too: the time is carried as a whole, so
  // one bad field spreads to the others.
  EXPECT_TRUE(std::isnan(now().seconds));
}

TEST(ClockFlightVariables, SetTheTokensAndRecordFieldsTheGaugeReads) {
  host::Panel panel;
  // The ASSERT leaves the lambda before a null pointer is used, so an unknown name fails the check
  // without crashing the test.
  const auto set = [&panel](const char* name, double value) {
    const host::FlightVariable* variable = host::find_flight_variable(name);
    ASSERT_NE(variable, nullptr) << name;
    variable->set(panel, value);
  };
  set("gmt_day", 3);
  set("gmt_hours", 14);
  set("gmt_minutes", 25);
  set("gmt_seconds", 40.5);
  expect_time(gmt::read(panel.tokens()), {3, 14, 25, 40.5}, "flight variables");
  set("et_running", 1);
  set("chr_running", 1);
  set("et_hours", 1.25);
  set("chr_hours", 0.5);
  // Publishing here must return the record the variables have just filled, not a cleared one.
  host::ByteRecord& record = host::clock_timers::publish(panel);
  EXPECT_EQ(record.read(tr_data::et_running), 1);
  EXPECT_EQ(record.read(tr_data::chr_running), 1);
  // 1.25 and 0.5 have exact float32 forms, so they can be compared for equality.
  EXPECT_EQ(record.read(tr_data::et_hours), 1.25f);
  EXPECT_EQ(record.read(tr_data::chr_hours), 0.5f);
  set("electrical_state", 0);
  ASSERT_NE(panel.records().find(host::electrical::record::name), nullptr);
  EXPECT_EQ(panel.records().find(host::electrical::record::name)->read(host::electrical::record::state), 0);

  // Values the fields cannot hold are refused, not converted.
  for (auto [name, value] : {std::pair{"electrical_state", 1.5},
                             {"electrical_state", 3e9},
                             {"et_running", std::numeric_limits<double>::quiet_NaN()},
                             {"chr_hours", 1e300}}) {
    // The integer field refuses 1.5 because it is not whole and 3e9 because it is above
    // 2147483647. NaN is no integer either, and 1e300 is too large for a float32.
    EXPECT_THROW(set(name, value), host::HostError) << name << " = " << value;
  }
}

}  // namespace
