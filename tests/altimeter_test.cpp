// The altimeter driven through the host: its declarations, the drum counters
// with their carry roll, the pointer's hold without power, the setting and
// marker knobs, the OFF flag and the lighting.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "altimeter/drum_split.h"
#include "host/simulation/systems.h"
#include "support.h"

namespace {

using support::hidden;
using support::lit;

constexpr std::uint32_t altitude_token = 74;
// The millibar and inch tokens carry one and the same setting in two units, so a change made
// through the host shows in both.
constexpr std::uint32_t millibar_token = 75;
constexpr std::uint32_t inch_token = 76;
namespace electrical = frame::schema::electrical;

// Element numbers, from the background down the chain.
enum Element {
  // The numbers start at 1 and their order matters: the tests loop over ranges such as mb_units to
  // alt_ten_thousands, and compare numbers to tell a setting drum from an altitude drum. A new
  // element has to go in at its place in the chain.
  background = 1,
  marker_knob,
  setting_knob,
  mb_units,
  mb_tens,
  mb_hundreds,
  mb_thousands,
  inhg_hundredths,
  inhg_tenths,
  inhg_units,
  inhg_tens,
  alt_tens,
  alt_hundreds,
  alt_thousands,
  alt_ten_thousands,
  off_flag,
  lit_pointer,
  lit_marker,
  unlit_pointer,
  unlit_marker,
  // Equal to the last element's number, 20, and used to recognise the one element that has no
  // child.
  element_count = unlit_marker,
};

// Click points inside the four knob areas.
struct Point {
  int x, y;
};
// Each point lies away from the edges of its 15 by 25 area: x 10 falls in 3 to 17, 25 in 18 to 32,
// 117 in 110 to 124 and 132 in 125 to 139.
constexpr Point setting_down = {10, 127};
constexpr Point setting_up = {25, 127};
constexpr Point marker_down = {117, 127};
constexpr Point marker_up = {132, 127};

// Members are built in the order they are declared, so panel has to stay first: the plot log is
// made from it and the gauge is loaded through it. GoogleTest makes a new fixture for each test.
struct Altimeter : ::testing::Test {
  host::Panel panel;
  support::PlotLog plots{panel};
  host::Gauge& gauge = panel.load_module("altimeter_gauge", "TRaltimeter");

  frame::ElementHeader* element(int number) { return support::chain_element(gauge, number); }
  double value(int number) { return gauge.value(element(number)); }
  // The four drums of a counter, read left to right.
  std::vector<double> drums(std::initializer_list<int> numbers) {
    std::vector<double> positions;
    for (int number : numbers) positions.push_back(value(number));
    return positions;
  }
  // Gives the flags logged at the last plot, not those the element holds now. An element that was
  // not plotted is reported as a failure here, because the 0 returned would otherwise read as an
  // ordinary visible element.
  std::uint32_t plotted_flags(int number) {
    for (const auto& [plotted, flags] : plots.last(gauge).flags) {
      if (plotted == element(number)) return flags;
    }
    ADD_FAILURE() << "element " << number << " was not plotted";
    return 0;
  }
  void show(std::uint32_t token, double v) {
    panel.tokens().set_number(token, v);
    gauge.run_frame();
  }
  // The tests call this before starting the gauge and keep the returned record to change the state
  // later. State 2 is powered; at 1 the lighting stays on but the pointer holds and the OFF flag
  // shows; at 0 the lighting is off too.
  host::ByteRecord& electrical(std::int32_t state) {
    host::ByteRecord& record = panel.records().publish(electrical::name);
    record.write(electrical::state, state);
    return record;
  }
  void click(Point at, int times = 1) {
    for (int i = 0; i < times; ++i) gauge.click(at.x, at.y);
  }
};

// Written from the highest digit to the lowest, the reverse of the chain's order, so that
// positions read like the number on the face.
const std::initializer_list<int> altitude_counter = {alt_ten_thousands, alt_thousands, alt_hundreds, alt_tens};
const std::initializer_list<int> millibar_counter = {mb_thousands, mb_hundreds, mb_tens, mb_units};
const std::initializer_list<int> inch_counter = {inhg_tens, inhg_units, inhg_tenths, inhg_hundredths};

void expect_positions(const std::vector<double>& actual, const std::vector<double>& expected, const char* what) {
  // A failed ASSERT leaves only this helper, not the calling test. It has to come before the loop,
  // which indexes both vectors by the expected size.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t drum = 0; drum < expected.size(); ++drum) {
    EXPECT_NEAR(actual[drum], expected[drum], 1e-9) << what << ", drum " << drum + 1 << " from the left";
  }
}

TEST_F(Altimeter, HeaderAndExportsDescribeTheModule) {
  EXPECT_EQ(gauge.header().version, 610u);
  EXPECT_EQ(gauge.header().default_width, 83u);
  gauge.start();
  EXPECT_EQ(gauge.mouse().gauge_size.width, 147u);
  EXPECT_EQ(gauge.mouse().gauge_size.height, 149u);
}

struct ElementRow {
  int number;
  std::uint32_t kind;
  std::int32_t bitmap;
  int x, y;
  std::uint32_t flags;
  int width, height;  // of the element's bitmap as the host loaded it
};

// The gauge is installed but never drawn here, so the flags are compared as declared, before a
// draw can hide anything. The lit needles carry 7 and their unlit twins 3 with the same bitmap and
// position.
TEST_F(Altimeter, DeclaresTheTwentyElementChain) {
  using namespace frame;
  // clang-format off
  const ElementRow rows[] = {
      {background,        kind_static_image, 1000, 0,   0,   1, 147, 149},
      {marker_knob,       kind_icon,         4030, 118, 119, 1, 26, 26},
      {setting_knob,      kind_icon,         4000, 11,  118, 1, 26, 26},
      {mb_units,          kind_moving_image, 3000, 61,  88,  3, 8, 132},
      {mb_tens,           kind_moving_image, 3000, 53,  88,  3, 8, 132},
      {mb_hundreds,       kind_moving_image, 3000, 45,  88,  3, 8, 132},
      {mb_thousands,      kind_moving_image, 3000, 37,  88,  3, 8, 132},
      {inhg_hundredths,   kind_moving_image, 3000, 102, 88,  3, 8, 132},
      {inhg_tenths,       kind_moving_image, 3000, 94,  88,  3, 8, 132},
      {inhg_units,        kind_moving_image, 3000, 86,  88,  3, 8, 132},
      {inhg_tens,         kind_moving_image, 3000, 78,  88,  3, 8, 132},
      {alt_tens,          kind_moving_image, 3030, 82,  45,  3, 28, 132},
      {alt_hundreds,      kind_moving_image, 3020, 69,  45,  3, 14, 242},
      {alt_thousands,     kind_moving_image, 3020, 53,  45,  3, 14, 242},
      {alt_ten_thousands, kind_moving_image, 3040, 39,  45,  3, 14, 132},
      {off_flag,          kind_static_image, 2040, 38,  44,  3, 71, 24},
      {lit_pointer,       kind_needle,       2000, 72,  72,  7, 59, 11},
      {lit_marker,        kind_needle,       2030, 72,  72,  7, 11, 12},
      {unlit_pointer,     kind_needle,       2000, 72,  72,  3, 59, 11},
      {unlit_marker,      kind_needle,       2030, 72,  72,  3, 11, 12},
  };
  // clang-format on
  gauge.install();
  ASSERT_TRUE(gauge.errors().empty()) << gauge.errors().front();
  for (const ElementRow& row : rows) {
    const ElementHeader* e = element(row.number);
    SCOPED_TRACE("element " + std::to_string(row.number));
    EXPECT_EQ(e->kind, row.kind);
    EXPECT_EQ(e->bitmap_id, row.bitmap);
    EXPECT_EQ(e->position_x, row.x);
    EXPECT_EQ(e->position_y, row.y);
    EXPECT_EQ(e->draw_flags, row.flags);
    const FailureRecord* failures = e->failures;
    EXPECT_EQ(failures, nullptr);
    ElementHeader** children = e->children;
    // Each element but the last owns a list of one child and a closing null; the last has no list
    // at all.
    if (row.number == element_count) {
      EXPECT_EQ(children, nullptr);
    } else {
      ASSERT_NE(children, nullptr);
      EXPECT_NE(children[0], nullptr);
      EXPECT_EQ(children[1], nullptr) << "exactly one child";
    }
    const host::ElementState* state = gauge.elements().find(e);
    ASSERT_NE(state, nullptr);
    ASSERT_FALSE(state->bitmaps.empty());
    // An icon's frames all have its size; a drum's window follows its strip.
    const std::size_t own = row.kind == kind_icon ? state->bitmaps.size() : 1;
    for (std::size_t i = 0; i < own; ++i) {
      EXPECT_EQ(state->bitmaps[i].width, row.width);
      EXPECT_EQ(state->bitmaps[i].height, row.height);
    }
  }
}

TEST_F(Altimeter, DrumsKnobsAndNeedlesCarryTheirBindings) {
  using namespace frame;
  // A frame has to run as well, since the horizontal position read below is a value the host works
  // out while updating.
  gauge.start();
  gauge.run_frame();
  for (int number = mb_units; number <= alt_ten_thousands; ++number) {
    SCOPED_TRACE("drum " + std::to_string(number));
    // The cast is unchecked: it relies on the twelve numbers from mb_units to alt_ten_thousands
    // all naming moving images, which the chain test confirms by kind.
    const auto* drum = reinterpret_cast<const MovingImage*>(element(number));
    EXPECT_EQ(drum->horizontal_source.token, 0u);
    EXPECT_EQ(drum->vertical_source.token, 0u);
    const double horizontal[2] = {drum->horizontal_bounds[0], drum->horizontal_bounds[1]};
    const double vertical[2] = {drum->vertical_bounds[0], drum->vertical_bounds[1]};
    EXPECT_EQ(horizontal[0], 0.0);
    EXPECT_EQ(horizontal[1], 0.0);
    EXPECT_EQ(vertical[0], 0.0);
    // The ten-thousands strip is 132 pixels of 22-pixel cells, six cells numbered 0 to 5. A strip
    // of 242 pixels, or of 132 with 12-pixel cells, has eleven, numbered 0 to 10. The tens of feet
    // have six cells but still span 0 to 10, two positions to a cell.
    EXPECT_EQ(vertical[1], number == alt_ten_thousands ? 5.0 : 10.0);
    const host::ElementState* state = gauge.elements().find(element(number));
    EXPECT_EQ(state->horizontal, 1.0) << "the drums never move sideways";
    // The window has the strip's width and one cell's height.
    ASSERT_EQ(state->bitmaps.size(), 2u);
    const int cell = number <= inhg_tens ? 12 : 22;
    EXPECT_EQ(state->bitmaps[1].width, state->bitmaps[0].width);
    EXPECT_EQ(state->bitmaps[1].height, cell);
  }
  for (int number : {marker_knob, setting_knob}) {
    const auto* knob = reinterpret_cast<const Icon*>(element(number));
    EXPECT_EQ(knob->frame_count, 8u);
    EXPECT_EQ(knob->source.token, 0u);
    EXPECT_EQ(gauge.elements().find(element(number))->bitmaps.size(), 8u);
  }
  struct NeedleRow {
    int number;
    std::uint32_t token;
    int pivot_x, pivot_y, point_x, point_y;
  };
  // The marker's pivot lies 50 pixels left of its 11-pixel-wide bitmap, so it travels round the
  // dial at a distance instead of turning in place. Its token is 0 because its angle comes from
  // the knob, while the pointer is bound to the altitude.
  for (const NeedleRow& row : {NeedleRow{lit_pointer, 74, 5, 5, 58, 5}, NeedleRow{unlit_pointer, 74, 5, 5, 58, 5},
                               NeedleRow{lit_marker, 0, -50, 5, 0, 5}, NeedleRow{unlit_marker, 0, -50, 5, 0, 5}}) {
    SCOPED_TRACE("needle " + std::to_string(row.number));
    const auto* needle = reinterpret_cast<const Needle*>(element(row.number));
    EXPECT_EQ(needle->source.token, row.token);
    EXPECT_EQ(needle->header.offset_x, row.pivot_x);
    EXPECT_EQ(needle->header.offset_y, row.pivot_y);
    EXPECT_EQ(needle->point_x, row.point_x);
    EXPECT_EQ(needle->point_y, row.point_y);
    EXPECT_EQ(needle->extra_word, 0u);
  }
}

TEST_F(Altimeter, MouseListHoldsTheFourKnobHalves) {
  gauge.start();
  // Entry 0 is the parent area, so the knob halves are entries 1 to 4, the numbers that a click
  // returns.
  EXPECT_EQ(gauge.mouse().list[0].width, 0);
  // Either button turns the knobs.
  constexpr std::uint32_t either = 0x20200000;
  const support::ExpectedArea areas[] = {
      {3, 115, 15, 25, 2, either, 65884, false},
      {18, 115, 15, 25, 1, either, 65883, false},
      {110, 115, 15, 25, 2, either},
      {125, 115, 15, 25, 1, either},
  };
  support::expect_mouse_list(gauge.mouse().list, 0, areas);

  // Each point belongs to at most one area: the halves meet without overlap.
  struct Hit {
    int x, y, area;
  };
  // Pairs of points on either side of an edge: an area at x 3 with width 15 covers 3 to 17, and 18
  // already belongs to its neighbour. Area 0 means that the click hit none.
  const Hit hits[] = {{3, 115, 1},   {17, 139, 1},  {18, 115, 2},  {32, 139, 2},  {33, 127, 0},
                      {2, 127, 0},   {10, 114, 0},  {10, 140, 0},  {109, 127, 0}, {110, 115, 3},
                      {124, 139, 3}, {125, 115, 4}, {139, 139, 4}, {140, 127, 0}, {72, 127, 0}};
  for (const Hit& hit : hits) EXPECT_EQ(gauge.click(hit.x, hit.y), hit.area) << hit.x << ", " << hit.y;
}

// Positions run against the digits: digit d stands at 10 - d, or at 5 - d on the ten-thousands
// drum, so 12,390 ft starts with 4 for the 1 and 8 for the 2. A zero may stand at either end of a
// ten-digit strip, and the table fixes which: 0 at 12,000 ft, 10 at 50,000 ft.
struct DrumCase {
  const char* what;
  std::uint32_t token;
  double value;
  std::initializer_list<int> counter;
  std::vector<double> positions;  // left to right
};

TEST_F(Altimeter, CountersSplitTheirValuesWithTheCarryRoll) {
  // The altitude rows fit a carry spread over the last 20 ft of a hundred: at 12,390 ft it is half
  // done, giving 6.5, and at 9,995 ft three quarters done, giving 0.25. The millibar and inch rows
  // carry within the last drum's final step, so 999.95 leaves all four drums 0.05 short.
  const DrumCase cases[] = {
      {"12,390 ft: hundreds halfway from 3 to 4, tens at 90", altitude_token, 12390, altitude_counter, {4, 8, 6.5, 1}},
      {"9,995 ft: every drum a quarter into its next digit",
       altitude_token,
       9995,
       altitude_counter,
       {4.25, 0.25, 0.25, 0.5}},
      {"12,000 ft reads 1 2 0 00", altitude_token, 12000, altitude_counter, {4, 8, 0, 0}},
      {"0 ft: hatched, 0, 0, 00", altitude_token, 0, altitude_counter, {5, 10, 10, 10}},
      {"below 0 reads as 0", altitude_token, -500, altitude_counter, {5, 10, 10, 10}},
      {"50,000 ft puts the first drum on its top cell", altitude_token, 50000, altitude_counter, {0, 10, 10, 10}},
      {"60,000 ft is passed on beyond the strip", altitude_token, 60000, altitude_counter, {-1, 10, 10, 10}},
      {"MB 1013", millibar_token, 1013, millibar_counter, {9, 10, 9, 7}},
      {"MB 999.95: 95 % of the way to 1000", millibar_token, 999.95, millibar_counter, {9.05, 0.05, 0.05, 0.05}},
      {"IN HG 29.92", inch_token, 29.92, inch_counter, {8, 1, 1, 8}},
      {"IN HG 29.995", inch_token, 29.995, inch_counter, {7.5, 0.5, 0.5, 0.5}},
  };
  gauge.start();
  for (const DrumCase& c : cases) {
    show(c.token, c.value);
    expect_positions(drums(c.counter), c.positions, c.what);
  }
}

// Drum positions 0 and 10 show the same digit on the ten-cell strips.
double cells_apart(double a, double b, bool ends_alike) {
  // The remainder lies between -5 and 5, so going from 0.05 to 9.95 counts as 0.1 and not as a
  // jump of 9.9. The first altitude drum has different cells at its two ends and needs the plain
  // difference.
  return ends_alike ? std::fabs(std::remainder(a - b, 10.0)) : std::fabs(a - b);
}

struct Sweep {
  const char* what;
  const altimeter::CounterRule& rule;
  double from, to, step;
  // One position of the last drum is 10 ft, 1 mb or 0.01 in, so the steps of 1 ft, 0.01 mb and
  // 0.0001 in move it by 0.1, 0.01 and 0.01.
  double most_per_step;  // the last drum's travel per step, which no roll exceeds
  bool first_drum_ends_alike;
};

TEST(AltimeterCounters, EveryDrumTurnsSmoothlyThroughEachCarry) {
  const Sweep sweeps[] = {
      {"altitude by the foot", altimeter::altitude_counter, 0, 49990, 1, 0.1, false},
      {"millibars by the hundredth", altimeter::millibar_counter, 900, 1100, 0.01, 0.01, true},
      {"inches by the ten-thousandth", altimeter::inch_counter, 27, 32, 0.0001, 0.01, true},
  };
  for (const Sweep& sweep : sweeps) {
    altimeter::DrumPositions before = altimeter::split_into_drums(sweep.from, sweep.rule);
    // Rounded, not truncated: the division by a step such as 0.01 may land just below the whole
    // number and lose the last step.
    const auto steps = static_cast<long>(std::lround((sweep.to - sweep.from) / sweep.step));
    for (long n = 1; n <= steps; ++n) {
      // Worked out from n each time, because adding the step up to 50,000 times would let rounding
      // errors build up.
      const double v = sweep.from + double(n) * sweep.step;
      const altimeter::DrumPositions now = altimeter::split_into_drums(v, sweep.rule);
      for (std::size_t drum = 0; drum < now.size(); ++drum) {
        const bool ends_alike = drum > 0 || sweep.first_drum_ends_alike;
        // An ASSERT, so that the sweep ends at the first jump instead of reporting thousands. The
        // slack of 1e-6 absorbs rounding in v and in the split.
        ASSERT_LE(cells_apart(now[drum], before[drum], ends_alike), sweep.most_per_step + 1e-6)
            << sweep.what << ": drum " << drum + 1 << " jumps at " << v;
      }
      before = now;
    }
  }
}

TEST_F(Altimeter, PointerFollowsAltitudeOnlyWhilePowered) {
  host::ByteRecord& record = electrical(2);
  gauge.start();
  struct Angle {
    double feet, angle;
  };
  // The angle is 0.36 degrees a foot less 90, with whole turns kept: 1000 ft gives 270 and 12,390
  // ft gives 4460.4 - 90 = 4370.4.
  for (const Angle& a : {Angle{0, -90}, Angle{250, 0}, Angle{1000, 270}, Angle{-500, -270}, Angle{12390, 4370.4}}) {
    show(altitude_token, a.feet);
    EXPECT_NEAR(value(lit_pointer), a.angle, 1e-9) << a.feet << " ft";
    EXPECT_EQ(value(unlit_pointer), value(lit_pointer));
  }
  // The draw routine reads the power after the update, so the hold starts
  // with the next frame.
  for (std::int32_t state : {1, 0}) {
    record.write(electrical::state, state);
    gauge.run_frame();
    // The altitude differs at each state, 601 and then 600, so a pointer that followed it would be
    // noticed. Both put the hundreds drum at 10 - 6 = 4.
    show(altitude_token, 600 + state);
    EXPECT_NEAR(value(lit_pointer), 4370.4, 1e-9) << "held at state " << state;
    EXPECT_EQ(value(unlit_pointer), value(lit_pointer));
    EXPECT_NEAR(value(alt_hundreds), 4, 1e-9) << "the drums still move";
  }
  record.write(electrical::state, 2);
  // The update in this frame still works with the old power state, so the pointer moves only in
  // the frame after: 600 * 0.36 - 90 = 126.
  gauge.run_frame();
  EXPECT_NEAR(value(lit_pointer), 4370.4, 1e-9);
  gauge.run_frame();
  EXPECT_NEAR(value(lit_pointer), 126, 1e-9) << "back with the power, at 600 ft";
}

TEST_F(Altimeter, PointerNeverPoweredStandsAtTheQuarterTurn) {
  electrical(0);
  gauge.start();
  show(altitude_token, 12390);
  // The starting angle of 0 is kept, which is where 250 ft would point; 0 ft would be -90.
  EXPECT_EQ(value(lit_pointer), 0.0);
  EXPECT_EQ(value(unlit_pointer), 0.0);
}

struct MarkerReading {
  double angle;
  double knob_frame;
};

struct MarkerCase : Altimeter {
  // Clicks show in the element values only after a frame. That frame also reduces the knob's count
  // to 0 to 7, so reading between clicks is itself part of what these tests exercise.
  MarkerReading read() {
    gauge.run_frame();
    EXPECT_EQ(value(unlit_marker), value(lit_marker));
    return {value(lit_marker), value(marker_knob)};
  }
  void expect(MarkerReading reading, double feet, double knob_frame, const char* when) {
    // One click is 10 ft, or 3.6 degrees, on a scale of 1000 ft to the turn.
    EXPECT_NEAR(reading.angle, feet * 0.36 - 90, 1e-9) << when;
    EXPECT_EQ(reading.knob_frame, knob_frame) << when;
  }
};

TEST_F(MarkerCase, WrapsUpwardFrom990To0) {
  gauge.start();
  click(marker_up, 99);
  expect(read(), 990, 99 % 8, "after 99 steps up");
  click(marker_up);
  expect(read(), 0, 4, "the hundredth step wraps and still turns the knob");
  // A marker left at 1000 would point where 0 does: the steps after the wrap tell them apart.
  click(marker_up);
  expect(read(), 10, 5, "counting on from 0");
  // Two clicks but one step: the first takes 10 to 0 and the knob from frame 5 to 4, the second
  // meets the stop and leaves the knob alone.
  click(marker_down, 2);
  expect(read(), 0, 4, "and down again stops at 0");
}

TEST_F(MarkerCase, StopsDownwardAt0) {
  gauge.start();
  click(marker_down);
  expect(read(), 0, 0, "down at 0 changes nothing");
  click(marker_up);
  expect(read(), 10, 1, "one up");
  click(marker_down);
  expect(read(), 0, 0, "one down");
  click(marker_down);
  expect(read(), 0, 0, "another down at 0");
}

TEST_F(MarkerCase, KnobCountBelowZeroShowsFrame7) {
  gauge.start();
  click(marker_up, 8);
  expect(read(), 80, 0, "eight up: the frame call reduces the count to 0");
  // The count goes from 0 to -1, for which % 8 alone would give -1 in C++; the frame has to be 7.
  // The marker stands at 80, so the stop at 0 does not interfere.
  click(marker_down);
  expect(read(), 70, 7, "one down from a count of 0");
}

TEST_F(MarkerCase, TurnsAlikeWithAndWithoutPower) {
  electrical(0);
  gauge.start();
  click(marker_up, 25);
  expect(read(), 250, 1, "unpowered");
  EXPECT_TRUE(panel.key_events().log().empty()) << "the marker knob sends no key event";
}

TEST_F(Altimeter, SettingKnobFrameFollowsTheMillibars) {
  struct KnobCase {
    double millibars, frame;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // clang-format off
  const KnobCase cases[] = {
      {1013.25, 7}, {1013.0, 7}, {1013.4, 0}, {1013.7, 1}, {0, 0}, {-1013.25, 1}, {1e15 + 1, 3},
      // No 64-bit integer for these: frame 0, as for every double past 2^55.
      {3.1e18, 0}, {-3.1e18, 0}, {1e300, 0}, {-1e300, 0}, {inf, 0}, {-inf, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  // clang-format on
  gauge.start();
  for (const KnobCase& c : cases) {
    show(millibar_token, c.millibars);
    EXPECT_EQ(value(setting_knob), c.frame) << c.millibars << " mb";
  }
}

TEST_F(Altimeter, SettingKnobHalvesAskTheHostToChangeTheSetting) {
  gauge.start();
  gauge.run_frame();
  expect_positions(drums(millibar_counter), {9, 10, 9, 6.75}, "the host starts at 1013.25 mb");
  // The click only raises a key event. The host changes the pressure, and the drums follow at the
  // next frame through the token.
  EXPECT_EQ(gauge.click(setting_down.x, setting_down.y), 1);
  ASSERT_EQ(panel.key_events().log().size(), 1u);
  EXPECT_EQ(panel.key_events().log()[0].event, 65884u);
  gauge.run_frame();
  expect_positions(drums(millibar_counter), {9, 10, 9, 7.75}, "one millibar down");
  EXPECT_EQ(value(setting_knob), 4) << "3036.75 → frame 4";
  EXPECT_NEAR(panel.tokens().number(inch_token), 29.8917, 0.0001) << "the same pressure in inches";

  EXPECT_EQ(gauge.click(setting_up.x, setting_up.y), 2);
  EXPECT_EQ(gauge.click(setting_up.x, setting_up.y), 2);
  ASSERT_EQ(panel.key_events().log().size(), 3u);
  EXPECT_EQ(panel.key_events().log()[2].event, 65883u);
  gauge.run_frame();
  expect_positions(drums(millibar_counter), {9, 10, 9, 5.75}, "two up, at 1014.25 mb");
  EXPECT_EQ(value(setting_knob), 2) << "3042.75 → frame 2";
  EXPECT_NEAR(panel.tokens().number(inch_token), 29.9508, 0.0001);
  // 1014.25 mb is 29.950785 in, so the hundredths drum stands 5.0785 digits on. The tenths stay
  // exactly on 9, position 1, because no carry has begun.
  EXPECT_NEAR(value(inhg_hundredths), 10 - 5.0785, 0.0001) << "the IN HG drums show the same setting";
  EXPECT_NEAR(value(inhg_tenths), 1, 1e-9);
}

TEST_F(Altimeter, FlightVariablesSetTheAltitudeAndTheSettingInEitherUnit) {
  const host::FlightVariable* altitude = host::find_flight_variable("altitude");
  const host::FlightVariable* setting = host::find_flight_variable("baro_setting");
  ASSERT_NE(altitude, nullptr);
  ASSERT_NE(setting, nullptr);
  ASSERT_EQ(setting->units.size(), 2u);
  EXPECT_EQ(setting->units[0].name, "mb");
  EXPECT_EQ(setting->units[1].name, "inHg");
  gauge.start();
  altitude->set(panel, 12390);
  // The scale turns inches into the unit that set takes, and this one call has to move both
  // pressure tokens.
  setting->set(panel, 29.92 * setting->units[1].scale);
  gauge.run_frame();
  EXPECT_EQ(panel.tokens().number(altitude_token), 12390.0);
  EXPECT_NEAR(panel.tokens().number(inch_token), 29.92, 1e-12);
  EXPECT_NEAR(panel.tokens().number(millibar_token), 1013.21, 0.005);
  expect_positions(drums(inch_counter), {8, 1, 1, 8}, "29.92 in");
  expect_positions(drums(altitude_counter), {4, 8, 6.5, 1}, "12,390 ft");
}

TEST_F(Altimeter, OffFlagCoversTheAltitudeDrumsUnlessPowered) {
  EXPECT_EQ(element(off_flag)->draw_flags, 0x3u) << "visible as declared until the first draw";
  host::ByteRecord& record = electrical(2);
  gauge.start();
  // State 1 has to show the flag just as 0 does, and the closing 2 proves that it goes away again.
  // Unlike the pointer, the flag answers in the same frame, since the draw reads the power before
  // plotting.
  for (std::int32_t state : {2, 1, 0, 2}) {
    record.write(electrical::state, state);
    gauge.run_frame();
    EXPECT_EQ((plotted_flags(off_flag) & frame::draw_hidden) != 0, state == 2) << "state " << state;
  }
}

TEST_F(Altimeter, OffFlagIsHiddenAtTheFirstPlotWithoutElectrical) {
  // No record is published here, and the gauge then behaves as if powered.
  gauge.start();
  gauge.run_frame();
  EXPECT_NE(plotted_flags(off_flag) & frame::draw_hidden, 0u);
}

TEST_F(Altimeter, LightingSwitchesItsThreeSets) {
  host::ByteRecord& record = electrical(2);
  gauge.start();
  gauge.run_frame();
  // Going from 2 to 1 leaves the lighting on, yet it is a change of state and so still plots the
  // whole gauge. The two knobs are in none of the sets and keep flags 0x1 throughout.
  for (std::int32_t state : {1, 0, 2}) {
    record.write(electrical::state, state);
    gauge.run_frame();
    SCOPED_TRACE("state " + std::to_string(state));
    const bool is_lit = state != 0;
    EXPECT_TRUE(plots.last(gauge).whole_gauge);
    for (int number = mb_units; number <= off_flag; ++number) EXPECT_EQ(lit(element(number)), is_lit) << number;
    EXPECT_EQ(lit(element(background)), is_lit);
    for (int number : {lit_pointer, lit_marker}) EXPECT_EQ(hidden(element(number)), !is_lit) << number;
    for (int number : {unlit_pointer, unlit_marker}) EXPECT_EQ(hidden(element(number)), is_lit) << number;
    for (int number : {marker_knob, setting_knob}) EXPECT_EQ(element(number)->draw_flags, 0x1u) << number;
  }
  gauge.run_frame();
  EXPECT_FALSE(plots.last(gauge).whole_gauge) << "an unchanged state switches nothing";
}

TEST_F(Altimeter, ValuesBeyondAnyAltitudeOrSettingNeverBreakTheGauge) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  host::ByteRecord& record = electrical(2);
  gauge.start();
  for (std::int32_t state : {2, 0}) {
    record.write(electrical::state, state);
    for (double v : {nan, inf, -inf, 1e300, -1e300}) {
      // All three tokens are set before the one frame, so the counters, the knob and the pointer
      // meet the value together.
      for (std::uint32_t token : {altitude_token, millibar_token, inch_token}) panel.tokens().set_number(token, v);
      gauge.run_frame();
      EXPECT_EQ(value(setting_knob), 0.0) << v;
      EXPECT_TRUE(gauge.errors().empty()) << v;
    }
  }
  // Positive infinity and 1e300 are left out, as they do not read as 0. The state is still 0 from
  // the loop above, which does not matter to the drums.
  for (double v : {nan, -inf, -1e300}) {
    show(altitude_token, v);
    expect_positions(drums(altitude_counter), {5, 10, 10, 10}, "no altitude reads as 0");
  }
  // Three clicks from the untouched start make 30 ft; a different angle would mean that the values
  // above had leaked into the marker.
  click(marker_up, 3);
  gauge.run_frame();
  EXPECT_NEAR(value(lit_marker), 30 * 0.36 - 90, 1e-9) << "the marker is untouched";
}

}  // namespace
