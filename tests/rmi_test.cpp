// The RMI driven through the host: its declarations, the two bearing
// pointers, the compass card under the IRS rules, the heading flag, the DME
// readouts, lighting and the selector knobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "host/error.h"
#include "host/simulation/systems.h"
#include "support.h"
#if !defined(_WIN32)
#include "host/winapi_standin/standin.h"
#endif

namespace {

using support::hidden;
using support::lit;

// Token numbers of the variables the gauge reads; `set` and `set_status` write through them. The
// same numbers return in the declarations: 81 is the rotation source of both cards, and 31 and 35
// are the first token of the two readouts.
constexpr std::uint32_t heading = 81, vor1 = 25, nav1 = 46, vor2 = 59, nav2 = 55, adf = 39, dme1 = 31, dme2 = 35;
namespace electrical = frame::schema::electrical;
namespace irs_record = frame::schema::starters_irs;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
// Spelled as a bit pattern because the match is exact: the card test takes the next double below
// it and expects that to count as a real offset.
const double no_offset = std::bit_cast<double>(std::uint64_t{0x40F869F000000000});  // 99999.0

// One IRS unit's fields as the IRS panel publishes them.
struct IrsUnit {
  // Mode 2 is the one in which an offset can stand in for a bad heading; the cases with modes 0, 1
  // and 3 get no correction.
  std::int32_t mode;
  // The offset is in tenths of a degree: 25 turns a heading of 10 into 7.5.
  double heading_offset, heading, latitude, longitude;
};
// In range on heading, latitude and longitude, so the card shows the heading variable unaltered
// under state 2 even though the mode is 0.
constexpr IrsUnit valid_unit = {0, 0, 90, 45, 10};

struct RmiGauge : ::testing::Test {
  host::Panel panel;
  // Declared after `panel`, which it is built from, and before `gauge`; members are built in
  // declaration order, so the log exists before the module loads.
  support::PlotLog plots{panel};
  host::Gauge& gauge = panel.load_module("rmi_gauge", "nq52xa.TRrmi");

  // The numbering follows the element table: row 1 is the background, 2 to 10 form a chain in
  // which each holds the next, and 11 and 12 are the readouts beside that chain.
  frame::ElementHeader* row(int number) { return support::rmi_row(gauge, number); }
  frame::ElementHeader* card() { return row(2); }
  frame::ElementHeader* right_knob() { return row(4); }
  frame::ElementHeader* left_knob() { return row(5); }
  frame::ElementHeader* flag() { return row(10); }
  frame::ElementHeader* left_dme() { return row(11); }
  frame::ElementHeader* right_dme() { return row(12); }
  // Read from the lit needle. Rows 6 and 8 draw pointer 1, rows 7 and 9 pointer 2, and lighting
  // decides which of each pair is visible.
  double pointer1() { return gauge.value(row(6)); }
  double pointer2() { return gauge.value(row(7)); }
  double card_heading() { return gauge.value(card()); }

  // Stores a double. For the two nav words use `set_status`, since the gauge tests their low 32
  // bits: the number 8.0 has those bits clear and so sets no status at all.
  void set(std::uint32_t token, double value) { panel.tokens().set_number(token, value); }
  void set_status(std::uint32_t token, std::uint32_t bits) { panel.tokens().set_status(token, bits); }
  void frame(int count = 1) { panel.run_frames(count); }

  // Publishes the record and writes its state. State 2 is the one in which pointers and card move;
  // 0 alone is unlit. Tests that never call this still see the pointers move.
  host::ByteRecord& electrical(std::int32_t state) {
    host::ByteRecord& record = panel.records().publish(electrical::name);
    record.write(electrical::state, state);
    return record;
  }
  // Called again for each write, so publishing a name a second time has to give back the same
  // record with its earlier fields intact. `write_unit` followed by `select_unit` depends on that.
  host::ByteRecord& irs() { return panel.records().publish(irs_record::name); }
  void write_unit(int unit, const IrsUnit& fields) {
    const auto i = std::size_t(unit);
    irs().write(irs_record::mode, fields.mode, i);
    irs().write(irs_record::heading_offset, fields.heading_offset, i);
    irs().write(irs_record::heading, fields.heading, i);
    irs().write(irs_record::latitude, fields.latitude, i);
    irs().write(irs_record::longitude, fields.longitude, i);
  }
  void select_unit(std::int32_t unit) { irs().write(irs_record::selected_unit, unit); }

  // A knob's value is 1 on VOR, where both start, and a click on its area toggles it between VOR
  // and ADF.
  bool pointer1_on_vor() { return gauge.value(left_knob()) == 1; }
  bool pointer2_on_vor() { return gauge.value(right_knob()) == 1; }
  // `click` returns the number of the area hit, or 0 for a miss. A failed ASSERT here leaves only
  // this helper, so the calling test runs on after it.
  void click_left_knob() { ASSERT_EQ(gauge.click(40, 245), 1); }
  void click_right_knob() { ASSERT_EQ(gauge.click(170, 245), 2); }
};

TEST_F(RmiGauge, DeclaresItsHeaderAndTreeShape) {
  EXPECT_EQ(gauge.header().version, 610u);
  EXPECT_EQ(gauge.header().default_width, 148u);
#if !defined(_WIN32)
  // The module was loaded while the fixture was being built, so the call is already logged when
  // the test body starts. Matching on the module handle ties it to this gauge.
  const auto& calls = standin::calls();
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const standin::Call& call) {
    return call.function == "DisableThreadLibraryCalls" && call.module == gauge.module_handle();
  })) << "the entry point turns off thread notifications on attach";
#endif

  // The background holds the lit card and the two readouts; rows 2 to 9
  // each hold exactly the next row.
  frame::ElementHeader** top = gauge.root()->children;
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top[0], row(2));
  EXPECT_EQ(top[1], row(11));
  EXPECT_EQ(top[2], row(12));
  // Child lists end with a null entry, so this pins the count at three as well as the order.
  EXPECT_EQ(top[3], nullptr);
  for (int n = 2; n <= 9; ++n) {
    frame::ElementHeader** children = row(n)->children;
    ASSERT_NE(children, nullptr) << "row " << n;
    EXPECT_EQ(children[1], nullptr) << "row " << n;
  }
  // A row without children has a null list pointer, not an empty list, so code walking the tree
  // has to test the pointer before the first entry.
  for (int n : {10, 11, 12}) {
    frame::ElementHeader** none = row(n)->children;
    EXPECT_EQ(none, nullptr) << "row " << n;
  }

  struct Row {
    int number;
    std::uint32_t kind;
    std::int32_t bitmap, x, y;
    std::uint32_t flags;
    std::int32_t offset_x, offset_y;
  };
  // clang-format off
  const Row rows[] = {
      {1, frame::kind_static_image, 4096, 0, 0, 1, 0, 0},
      {2, frame::kind_sprite, 8192, 32, 80, 7, 113, 161},
      {3, frame::kind_sprite, 8192, 32, 80, 3, 113, 161},
      {4, frame::kind_icon, 2100, 145, 212, 3, 0, 0},
      {5, frame::kind_icon, 2000, 13, 209, 3, 0, 0},
      {6, frame::kind_needle, 16384, 113, 161, 7, 70, 11},
      {7, frame::kind_needle, 12288, 113, 161, 7, 70, 13},
      {8, frame::kind_needle, 16384, 113, 161, 3, 70, 11},
      {9, frame::kind_needle, 12288, 113, 161, 3, 70, 13},
      {10, frame::kind_static_image, 2200, 10, 80, 3, 0, 0},
      {11, frame::kind_string, -1, 28, 40, 2, 0, 0},
      {12, frame::kind_string, -1, 126, 40, 2, 0, 0},
  };
  // clang-format on
  for (const Row& expected : rows) {
    const frame::ElementHeader* element = row(expected.number);
    EXPECT_EQ(element->kind, expected.kind) << "row " << expected.number;
    EXPECT_EQ(element->bitmap_id, expected.bitmap) << "row " << expected.number;
    EXPECT_EQ(element->position_x, expected.x) << "row " << expected.number;
    EXPECT_EQ(element->position_y, expected.y) << "row " << expected.number;
    // `start` has not run in this test, so these are the declared flags before lighting has
    // altered any of them.
    EXPECT_EQ(element->draw_flags, expected.flags) << "row " << expected.number << ", as stored";
    EXPECT_EQ(element->offset_x, expected.offset_x) << "row " << expected.number;
    EXPECT_EQ(element->offset_y, expected.offset_y) << "row " << expected.number;
    const frame::GaugeHeader* owner = element->gauge;
    EXPECT_EQ(owner, &gauge.header()) << "row " << expected.number;
  }
}

TEST_F(RmiGauge, DeclaresItsElementRecords) {
  for (int n : {2, 3}) {
    const auto* sprite = reinterpret_cast<const frame::Sprite*>(row(n));
    const double x_scale = sprite->x.scale, y_scale = sprite->y.scale, rotation_scale = sprite->rotation.scale;
    const float texture_x = sprite->texture_scale_x, texture_y = sprite->texture_scale_y;
    const frame::ValueCallback x_callback = sprite->x.callback, y_callback = sprite->y.callback,
                               rotation_callback = sprite->rotation.callback;
    // No token, no callback and a zero scale on x and y: the card is moved by nothing but its
    // rotation, which takes the heading variable through a callback.
    EXPECT_EQ(sprite->x.source.token, 0u);
    EXPECT_EQ(x_callback, nullptr);
    EXPECT_EQ(x_scale, 0.0);
    EXPECT_EQ(y_callback, nullptr);
    EXPECT_EQ(y_scale, 0.0);
    EXPECT_EQ(sprite->rotation.source.token, 81u);
    EXPECT_NE(rotation_callback, nullptr);
    EXPECT_EQ(rotation_scale, 1.0);
    // The scale ties the two loaded card bitmaps together: 256 texture pixels over 162 window
    // pixels is about 1.58.
    EXPECT_EQ(texture_x, 1.58f);
    EXPECT_EQ(texture_y, 1.58f);
    EXPECT_EQ(sprite->integers[0], 113);
    EXPECT_EQ(sprite->integers[1], 76);
    const frame::FailureRecord* failures = sprite->header.failures;
    ASSERT_NE(failures, nullptr);
    EXPECT_EQ(failures[0].key, 11u);
    EXPECT_EQ(failures[0].action, 1u);
    EXPECT_EQ(failures[1].key, 1u);
    EXPECT_EQ(failures[1].action, 1u);
    // A zero key closes the list, so the cards have two entries and the readouts one.
    EXPECT_EQ(failures[2].key, 0u);
  }
  const frame::FailureRecord* card_failures = row(2)->failures;
  const frame::FailureRecord* unlit_card_failures = row(3)->failures;
  EXPECT_EQ(card_failures, unlit_card_failures) << "both cards share one list";

  struct NeedleRow {
    int number;
    std::int32_t point_x, point_y;
  };
  for (const NeedleRow& expected :
       {NeedleRow{6, 139, 14}, NeedleRow{7, 139, 11}, NeedleRow{8, 139, 14}, NeedleRow{9, 139, 11}}) {
    const auto* needle = reinterpret_cast<const frame::Needle*>(row(expected.number));
    // All four needles declare the same source, yet the bearings the other tests set are on tokens
    // 25, 59 and 39. The angles that `pointer1` and `pointer2` read therefore do not come straight
    // from this token.
    EXPECT_EQ(needle->source.token, 1u) << "row " << expected.number;
    EXPECT_EQ(needle->point_x, expected.point_x) << "row " << expected.number;
    EXPECT_EQ(needle->point_y, expected.point_y) << "row " << expected.number;
    EXPECT_EQ(needle->extra_word, 8u) << "row " << expected.number;
    EXPECT_EQ(std::vector<std::uint32_t>(needle->nonlinearity, needle->nonlinearity + 3),
              (std::vector<std::uint32_t>{0, 0, 0}));
    const frame::FailureRecord* none = needle->header.failures;
    EXPECT_EQ(none, nullptr);
  }
  for (int n : {4, 5}) {
    const auto* icon = reinterpret_cast<const frame::Icon*>(row(n));
    EXPECT_EQ(icon->source.token, 0u);
    EXPECT_EQ(icon->frame_count, 2u);
  }

  struct StringRow {
    int number;
    std::uint32_t tokens[3];
  };
  for (const StringRow& expected : {StringRow{11, {31, 32, 30}}, StringRow{12, {35, 36, 34}}}) {
    const auto* text = reinterpret_cast<const frame::StringElement*>(row(expected.number));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(text->sources[i].token, expected.tokens[i]) << "row " << expected.number;
    const frame::StringCallback write_text = text->string_callback;
    EXPECT_NE(write_text, nullptr);
    EXPECT_EQ(text->box_width, 73u);
    EXPECT_EQ(text->box_height, 30u);
    // The limit that the readout texts are fitted to: 999.9 takes exactly five characters, and
    // whatever would take six is shortened or replaced by dashes.
    EXPECT_EQ(text->max_string_length, 5u);
    EXPECT_EQ(std::vector<std::uint32_t>(text->colours, text->colours + 3),
              (std::vector<std::uint32_t>{0xB2B2B2, 0x000000, 0xFFFFFF}));
    EXPECT_STREQ(text->font_face, "Quartz");
    EXPECT_EQ(text->font_weight, 400u);
    EXPECT_EQ(text->character_set, 1u);
    EXPECT_EQ(text->text_format, 0x25u);
    const frame::FailureRecord* failures = text->header.failures;
    ASSERT_NE(failures, nullptr);
    EXPECT_EQ(failures[0].key, 1u);
    EXPECT_EQ(failures[0].action, 3u);
    EXPECT_EQ(failures[1].key, 0u);
  }
  const frame::FailureRecord* left_failures = row(11)->failures;
  const frame::FailureRecord* right_failures = row(12)->failures;
  EXPECT_EQ(left_failures, right_failures) << "both strings share one list";
}

TEST_F(RmiGauge, DeclaresTheTwoKnobAreas) {
  gauge.start();
  // Each area spans 50 pixels from its corner, so the left one takes x 15 to 64 and y 220 to 269;
  // the click test probes those edges.
  const support::ExpectedArea areas[] = {{15, 220, 50, 50, 5, 0x20000000}, {145, 220, 50, 50, 5, 0x20000000}};
  support::expect_mouse_list(gauge.mouse().list, 42022, areas);
  // The mouse space has the size of the background bitmap, 229 by 330, and not the header's
  // default width of 148.
  EXPECT_EQ(gauge.mouse().gauge_size.width, 229u);
  EXPECT_EQ(gauge.mouse().gauge_size.height, 330u);
}

TEST_F(RmiGauge, CarriesItsBitmapsAndClickInTheModule) {
  gauge.start();
  struct Size {
    int width, height;
  };
  struct Bitmaps {
    int row;
    std::vector<Size> sizes;  // as the host loaded them: frames, texture then window
  };
  // Rows 3, 8 and 9 are left out because they declare the same bitmap numbers as rows 2, 6 and 7,
  // and the readouts have no bitmap.
  const Bitmaps expected[] = {
      {1, {{229, 330}}},         {2, {{256, 256}, {162, 162}}},
      {4, {{69, 69}, {69, 69}}}, {5, {{69, 69}, {69, 69}}},
      {6, {{140, 23}}},          {7, {{140, 27}}},
      {10, {{138, 36}}},
  };
  for (const Bitmaps& element : expected) {
    const host::ElementState* state = gauge.elements().find(row(element.row));
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->bitmaps.size(), element.sizes.size()) << "row " << element.row;
    for (std::size_t i = 0; i < element.sizes.size(); ++i) {
      EXPECT_EQ(state->bitmaps[i].width, element.sizes[i].width) << "row " << element.row << " bitmap " << i;
      EXPECT_EQ(state->bitmaps[i].height, element.sizes[i].height) << "row " << element.row << " bitmap " << i;
    }
  }
  const auto click = gauge.library().wave("CLICK");
  ASSERT_TRUE(click.has_value());
  // A plain WAV header takes 44 bytes, so anything longer also carries sample data.
  ASSERT_GT(click->size(), 44u);
  EXPECT_EQ(std::memcmp(click->data(), "RIFF", 4), 0);
  EXPECT_EQ(std::memcmp(click->data() + 8, "WAVE", 4), 0);
}

// On VOR, pointer 1 aims at VOR 1 plus 90 less the heading. VOR 1 counts 65536 to the turn, so
// 16384 is 90 degrees. The heading comes from the card's binding, which is refreshed after the
// pointer is worked out, so a new heading reaches the pointer one frame late: 90 + 90 - 0 = 180
// first, then 90 + 90 - 90 = 90.
TEST_F(RmiGauge, Pointer1OnVorTakesTheCardHeadingOfThePreviousUpdate) {
  gauge.start();
  frame();
  EXPECT_EQ(pointer1(), 90) << "VOR 1 at 0 and heading 0: 6 o'clock";

  set(vor1, 16384);  // a quarter turn
  set(heading, 90);
  frame();
  EXPECT_EQ(pointer1(), 180) << "the card's binding still held heading 0";
  frame();
  EXPECT_EQ(pointer1(), 90) << "fmod(90 + 90 - 90, 360)";
  EXPECT_EQ(card_heading(), 90);
}

// The two words are not read alike. Pointer 1 parks at 0 on bit 0x8 or bit 0x80, pointer 2 on 0x80
// alone: its word 0x7F contains 0x8 and the pointer still stands at -60.
TEST_F(RmiGauge, StatusBitsParkOnlyTheVorPointers) {
  gauge.start();
  set(vor1, 0);   // target 90
  set(vor2, 30);  // target -60
  set(adf, 100);  // target 10
  struct Case {
    std::uint32_t nav1_bits, nav2_bits;
    double pointer1, pointer2;
  };
  const Case on_vor[] = {
      {0, 0, 90, -60},    {0x8, 0, 0, -60},  {0x80, 0, 0, -60},
      {0x88, 0x80, 0, 0}, {0, 0x8, 90, -60}, {0x7F & ~0x8u, 0x7F, 90, -60},
  };
  for (const Case& c : on_vor) {
    set_status(nav1, c.nav1_bits);
    set_status(nav2, c.nav2_bits);
    frame();
    EXPECT_EQ(pointer1(), c.pointer1) << std::hex << "nav1 " << c.nav1_bits;
    EXPECT_EQ(pointer2(), c.pointer2) << std::hex << "nav2 " << c.nav2_bits;
  }
  // The word is the low 32 bits of the variable, not its value as a number.
  set(nav1, 8.0);
  set(nav2, 128.0);
  // As doubles, 8.0 and 128.0 have all their low 32 bits clear, so neither pointer parks.
  frame();
  EXPECT_EQ(pointer1(), 90);
  EXPECT_EQ(pointer2(), -60);

  click_left_knob();
  click_right_knob();
  set_status(nav1, 0x88);
  set_status(nav2, 0x88);
  frame();
  // Both knobs are now on ADF, where the target is the bearing less 90: 100 - 90 = 10, although
  // both words hold bits that would park a VOR pointer.
  EXPECT_EQ(pointer1(), 10) << "the status bits leave the ADF alone";
  EXPECT_EQ(pointer2(), 10);
}

// The angle is cumulative and may leave 0 to 360. The difference between target and current angle
// is reduced by fmod 360, then by one more turn if it lies beyond 180 either way, and added on.
// From 350 to a target of 10 it is -340, which becomes +20 and gives 370. Steps depend on the one
// before, so their order matters.
TEST_F(RmiGauge, PointersTrackTheShortWayRound) {
  gauge.start();
  struct Step {
    double vor2_bearing;  // pointer 2's target is 90 less
    // Folding the difference and not the target shows at bearing 810: the target is 720, the angle
    // 180, and 540 reduces to +180, giving 360. Reducing the target to 0 first would give -180 and
    // end at 0.
    double angle;
  };
  // clang-format off
  const Step steps[] = {
      {260, 170},   // 0 to 170
      {440, 350},   // a difference of exactly +180 keeps its sign
      {100, 370},   // 350 to 10 goes on to 370, not back to 10
      {280, 190},   // exactly -180
      {-90, 180},   // from 190 to -180: ten degrees back
      {810, 360},   // whole turns of the source count for nothing
      {3690, 360},
      {-1e300, 360},  // a huge source passes through fmod: a whole number of turns
  };
  // clang-format on
  for (const Step& step : steps) {
    set(vor2, step.vor2_bearing);
    frame();
    EXPECT_EQ(pointer2(), step.angle) << "bearing " << step.vor2_bearing;
  }
}

// Only state 2 moves the pointers and the card. Because the state is picked up by the draw, a
// change takes effect one frame later in both directions: one more move after power goes, and one
// more held frame after it returns.
TEST_F(RmiGauge, PointersAndCardHoldWhileNotPowered) {
  electrical(2);
  gauge.start();
  set(vor2, 100);
  set(adf, 90);
  set(heading, 30);
  click_left_knob();  // pointer 1 on the ADF
  frame();
  EXPECT_EQ(pointer1(), 0);
  EXPECT_EQ(pointer2(), 10);
  EXPECT_EQ(card_heading(), 30);

  // The update runs on the power word that the previous draw read.
  electrical(1);
  set(vor2, 200);
  set(adf, 180);
  set(heading, 50);
  frame();
  EXPECT_EQ(pointer2(), 110) << "the frame began powered";
  EXPECT_EQ(card_heading(), 50);
  set(vor2, 300);
  set(adf, 300);
  set(heading, 70);
  // Several frames, so that the hold is seen to last beyond the one-frame delay.
  frame(3);
  EXPECT_EQ(pointer1(), 90) << "held";
  EXPECT_EQ(pointer2(), 110) << "held";
  EXPECT_EQ(card_heading(), 50) << "held";
  EXPECT_TRUE(lit(row(1))) << "state 1 is still lit";
  EXPECT_FALSE(hidden(row(2)));

  electrical(2);
  frame();
  EXPECT_EQ(pointer2(), 110) << "this frame began unpowered";
  frame();
  // The targets set during the hold were not lost: 300 - 90 = 210 for both pointers, reached once
  // an update runs powered.
  EXPECT_EQ(pointer1(), 210) << "from 90 the short way to 210";
  EXPECT_EQ(pointer2(), 210);
  EXPECT_EQ(card_heading(), 70);
}

// With heading, latitude and longitude in range, limits included, the card shows the heading
// variable. Otherwise mode 2 with a real offset subtracts a tenth of the offset and wraps once
// into 0 to 360: 1 - 2.5 = -1.5 becomes 358.5, and 359 + 2.5 = 361.5 becomes 1.5. Failing that,
// the card goes to 0 and the flag shows.
TEST_F(RmiGauge, CardFollowsTheSelectedIrsUnit) {
  // The neighbours of the selected unit are valid, so reading the wrong one would show the raw
  // heading and fail the corrected cases.
  write_unit(0, valid_unit);
  write_unit(2, valid_unit);
  select_unit(1);
  gauge.start();
  // Even this value is used as an offset: 1 - 9999.9 + 360 is far below zero, which shows that the
  // wrap adds a single turn and does not loop.
  const double near_no_offset = std::nextafter(no_offset, 0.0);
  struct Case {
    const char* what;
    IrsUnit unit;
    double heading;
    double card;
    bool flag_shown;
  };
  // clang-format off
  const Case cases[] = {
      {"valid at every limit", {2, 25, 360, 90, 180}, 1, 1, false},
      {"heading above 360", {2, 25, 360.5, 0, 0}, 1, 358.5, false},
      {"latitude above 90", {2, -25, 0, 90.5, 0}, 359, 1.5, false},
      {"longitude above 180", {2, 25, 0, 0, 181}, 10, 7.5, false},
      {"a correction landing on 360 is 0", {2, -100, 400, 0, 0}, 350, 0, false},
      {"a correction landing on 0 stays 0", {2, 100, 400, 0, 0}, 10, 0, false},
      {"no offset", {2, no_offset, 400, 0, 0}, 10, 0, true},
      {"an offset however close to none", {2, near_no_offset, 400, 0, 0}, 1,
       1 - near_no_offset / 10 + 360, false},  // one correction only
      {"not in the offset mode", {1, 25, 400, 0, 0}, 10, 0, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    write_unit(1, c.unit);
    set(heading, c.heading);
    frame();
    // Allows a few units in the last place, since a tenth of an offset is rarely exact in binary.
    EXPECT_DOUBLE_EQ(card_heading(), c.card) << c.what;
    EXPECT_EQ(gauge.value(row(3)), card_heading()) << c.what << ": both cards alike";
    EXPECT_EQ(!hidden(flag()), c.flag_shown) << c.what;
  }
}

// Without state 2 a valid position is not enough: the flag stays hidden only in mode 2 with a real
// offset. The last case has mode 0 and hides the flag because the state is 2.
TEST_F(RmiGauge, HeadingFlagWhileNotPowered) {
  host::ByteRecord& power = electrical(1);
  select_unit(0);
  gauge.start();
  struct Case {
    std::int32_t power;
    IrsUnit unit;
    bool flag_shown;
  };
  const Case cases[] = {
      {1, {2, 25, 90, 0, 0}, false}, {1, {2, no_offset, 90, 0, 0}, true}, {1, {0, 25, 90, 0, 0}, true},
      {0, {2, 25, 90, 0, 0}, false}, {0, {3, 25, 90, 0, 0}, true},        {2, {0, 25, 90, 0, 0}, false},
  };
  for (const Case& c : cases) {
    power.write(electrical::state, c.power);
    write_unit(0, c.unit);
    // One frame per case is enough: the flag follows the state written just before the frame,
    // unlike the hold on pointers and card, which lags by one.
    frame();
    EXPECT_EQ(!hidden(flag()), c.flag_shown) << "power " << c.power << ", mode " << c.unit.mode;
  }
}

TEST_F(RmiGauge, WithoutIrsTheCardShowsTheRawHeading) {
  host::ByteRecord& power = electrical(2);
  gauge.start();
  set(heading, 720.5);
  frame();
  // The raw value is passed on without a wrap, even two turns above 0.5.
  EXPECT_EQ(card_heading(), 720.5);
  EXPECT_TRUE(hidden(flag()));
  power.write(electrical::state, 1);
  frame();
  EXPECT_FALSE(hidden(flag())) << "no record to say otherwise";
}

// A selection that names no unit of the record gives no heading: nothing is
// read from beyond the record's three units.
TEST_F(RmiGauge, SelectionOutsideTheThreeUnitsGivesNoHeading) {
  // All three units hold a heading in range, so treating a bad selection as some nearby unit would
  // show 100 instead of 0.
  for (int unit = 0; unit < 3; ++unit) write_unit(unit, {2, 50, 90, 0, 0});
  gauge.start();
  set(heading, 100);
  using limits = std::numeric_limits<std::int32_t>;
  // Just past either end, then the extremes, where scaling the index to a byte offset before
  // checking it could overflow.
  for (std::int32_t unit : {3, -1, limits::max(), limits::min()}) {
    select_unit(unit);
    frame();
    EXPECT_EQ(card_heading(), 0) << "unit " << unit;
    EXPECT_FALSE(hidden(flag())) << "unit " << unit;
  }
  // A heading of 400 is out of range and forces the correction: 100 - 50 / 10 = 95. This also
  // shows that the last unit is still reachable.
  write_unit(2, {2, 50, 400, 0, 0});
  select_unit(2);
  frame();
  EXPECT_EQ(card_heading(), 95) << "unit 2, offset 5 degrees";
  EXPECT_TRUE(hidden(flag()));
}

// One distance goes to both sides, but the texts are kept apart because the left side's dashes
// have a leading space and the right side's do not.
struct DmeCase {
  double distance;
  const char* left;
  const char* right;
};

TEST_F(RmiGauge, DmeReadouts) {
  gauge.start();
  // Without bit 0x1 in its nav word a side shows dashes whatever the distance, so both are set
  // before the table runs.
  set_status(nav1, 1);
  set_status(nav2, 1);
  // clang-format off
  const DmeCase cases[] = {
      {-1.0, " ----", "----"},   {0, "000.0", "000.0"},     {9.94, "009.9", "009.9"}, {10, "010.0", "010.0"},
      {99.9, "099.9", "099.9"},  {100, "100.0", "100.0"},   {7.5, "007.5", "007.5"},  {45.0, "045.0", "045.0"},
      {123.4, "123.4", "123.4"}, {999.9, "999.9", "999.9"},
      {std::nextafter(-1.0, 0.0), "-01.0", "-01.0"},  // only the exact pattern is "none"
  };
  // clang-format on
  for (const DmeCase& c : cases) {
    set(dme1, c.distance);
    set(dme2, c.distance);
    frame();
    EXPECT_EQ(gauge.text(left_dme()), c.left) << c.distance;
    EXPECT_EQ(gauge.text(right_dme()), c.right) << c.distance;
  }

  // Each side answers to its own status bit 0x1.
  set(dme1, 12.5);
  set(dme2, 12.5);
  // Every bit of the low byte except 0x1, so the right side goes to dashes while the left, whose
  // word is still 1, keeps its number.
  set_status(nav2, 0xFE);
  frame();
  EXPECT_EQ(gauge.text(left_dme()), "012.5");
  EXPECT_EQ(gauge.text(right_dme()), "----");
  set_status(nav1, 0x80);
  set(nav2, 1.0);  // the number 1, whose low 32 bits are clear
  frame();
  EXPECT_EQ(gauge.text(left_dme()), " ----");
  EXPECT_EQ(gauge.text(right_dme()), "----");
}

// One decimal is tried first, and whole units if that exceeds five characters: 999.96 would be
// 1000.0, so it becomes 1000 with a leading space. If that is still too long, dashes appear:
// 99999.5 rounds to 100000. The length counts after rounding, and a minus sign takes a place, so
// -12345 does not fit. Infinities and NaN print as words.
TEST_F(RmiGauge, DmeTextsTooWideForTheReadoutAreFitted) {
  gauge.start();
  set_status(nav1, 1);
  set_status(nav2, 1);
  const DmeCase cases[] = {
      {9.96, "010.0", "010.0"},    {99.97, "100.0", "100.0"},   {999.96, " 1000", " 1000"}, {1000, " 1000", " 1000"},
      {12345.6, "12346", "12346"}, {99999.4, "99999", "99999"}, {99999.5, " ----", "----"}, {1e300, " ----", "----"},
      {-2, "-02.0", "-02.0"},      {-1234.4, "-1234", "-1234"}, {-12345, " ----", "----"},  {inf, " inf", " inf"},
      {-inf, " -inf", " -inf"},    {nan, " nan", " nan"},
  };
  for (const DmeCase& c : cases) {
    set(dme1, c.distance);
    set(dme2, c.distance);
    frame();
    EXPECT_EQ(gauge.text(left_dme()), c.left) << c.distance;
    EXPECT_EQ(gauge.text(right_dme()), c.right) << c.distance;
  }
}

// State 0 is unlit and the other states tried are lit. The lighting runs when the state number
// changes, not when the look does: going from 1 to 2 redraws the whole gauge though both are lit,
// while repeating 1 or 0 does not.
TEST_F(RmiGauge, LightingSwitchesOnlyBetweenUnlitAndLit) {
  host::ByteRecord& power = electrical(2);
  gauge.start();
  // The knobs have no unlit twin and are not in either list below, so their flags have to stay as
  // they are through each step.
  const std::uint32_t stored_knob_flags = row(4)->draw_flags;
  auto lit_showing = [&] {
    for (int n : {1, 10, 11, 12}) {
      if (!lit(row(n))) return false;
    }
    for (int n : {2, 6, 7}) {
      if (hidden(row(n))) return false;
    }
    for (int n : {3, 8, 9}) {
      if (!hidden(row(n))) return false;
    }
    return true;
  };
  // Written out instead of negating `lit_showing`: a gauge switched only halfway fails both
  // checks, where a plain negation would accept it.
  auto unlit_showing = [&] {
    for (int n : {1, 10, 11, 12}) {
      if (lit(row(n))) return false;
    }
    for (int n : {2, 6, 7}) {
      if (!hidden(row(n))) return false;
    }
    for (int n : {3, 8, 9}) {
      if (hidden(row(n))) return false;
    }
    return true;
  };
  EXPECT_TRUE(lit_showing()) << "applied at initialize";
  frame();
  EXPECT_TRUE(plots.last(gauge).whole_gauge) << "initialize asked for the whole gauge";

  struct Step {
    std::int32_t state;
    bool lit;
    bool redrawn;  // the lighting ran
  };
  const Step steps[] = {{1, true, true},  {1, true, false},  {2, true, true},
                        {0, false, true}, {0, false, false}, {5, true, true}};
  for (const Step& step : steps) {
    power.write(electrical::state, step.state);
    frame();
    EXPECT_EQ(lit_showing(), step.lit) << "state " << step.state;
    EXPECT_EQ(unlit_showing(), !step.lit) << "state " << step.state;
    EXPECT_EQ(plots.last(gauge).whole_gauge, step.redrawn) << "state " << step.state;
    EXPECT_EQ(row(4)->draw_flags, stored_knob_flags);
    EXPECT_EQ(row(5)->draw_flags, stored_knob_flags);
  }
}

TEST_F(RmiGauge, KnobAreasTurnTheirOwnSelectorAndClick) {
  gauge.start();
  frame();
  ASSERT_TRUE(pointer1_on_vor());
  ASSERT_TRUE(pointer2_on_vor());
#if !defined(_WIN32)
  // Loading the module has already logged a call, and the count at the end must hold nothing but
  // clicks.
  standin::clear_calls();
#endif
  struct Click {
    int x, y;
    int area;
  };
  // The corners of each area, then points one pixel outside, the gap between the knobs and the
  // card's centre. Size 50 from 15 ends at 64, so 65 misses; from 145 it ends at 194, so 195
  // misses.
  const Click clicks[] = {
      {15, 220, 1},  {64, 269, 1},  {14, 245, 0},  {65, 245, 0},  {40, 219, 0},  {40, 270, 0},
      {145, 220, 2}, {194, 269, 2}, {195, 245, 0}, {100, 245, 0}, {113, 161, 0},
  };
  bool left_on_vor = true, right_on_vor = true;
  int sounds = 0;
  for (const Click& c : clicks) {
    EXPECT_EQ(gauge.click(c.x, c.y), c.area) << c.x << ", " << c.y;
    if (c.area == 1) left_on_vor = !left_on_vor;
    if (c.area == 2) right_on_vor = !right_on_vor;
    if (c.area != 0) ++sounds;
    frame();
    EXPECT_EQ(pointer1_on_vor(), left_on_vor) << c.x << ", " << c.y;
    EXPECT_EQ(pointer2_on_vor(), right_on_vor) << c.x << ", " << c.y;
  }

  // Two clicks within one frame: back where it was, and two clicks heard.
  click_left_knob();
  click_left_knob();
  sounds += 2;
  frame();
  EXPECT_EQ(pointer1_on_vor(), left_on_vor);
#if !defined(_WIN32)
  // Four hits in the table and the two clicks in one frame make six, so a miss is silent and quick
  // clicks are not merged.
  ASSERT_EQ(standin::calls().size(), std::size_t(sounds));
  for (const standin::Call& call : standin::calls()) {
    EXPECT_EQ(call.function, "PlaySoundA");
    EXPECT_EQ(call.sound, "CLICK");
    EXPECT_EQ(call.module, gauge.module_handle()) << "the handle install was given";
    EXPECT_EQ(call.flags, 0x40005u);
  }
#endif
}

#if !defined(_WIN32)
// The click plays from the module's own resources, which go with the module.
TEST_F(RmiGauge, KillStopsAClickThatMayStillBePlaying) {
  gauge.start();
  standin::clear_calls();
  gauge.kill();
  EXPECT_TRUE(standin::calls().empty()) << "no click was played: nothing to stop";

  gauge.start();
  click_right_knob();
  // Drops the click's own call, so that what is counted next comes from `kill` alone.
  standin::clear_calls();
  gauge.kill();
  ASSERT_EQ(standin::calls().size(), 1u);
  const standin::Call& stop = standin::calls()[0];
  EXPECT_EQ(stop.function, "PlaySoundA");
  EXPECT_EQ(stop.sound, "");
  EXPECT_EQ(stop.module, nullptr);
  EXPECT_EQ(stop.flags, 0u);
}
#endif

TEST_F(RmiGauge, SelectorTurnsThePointerToTheOtherSource) {
  gauge.start();
  set(vor2, 30);  // target -60
  set(adf, 250);  // target 160
  frame();
  EXPECT_EQ(pointer2(), -60);
  click_right_knob();
  frame();
  // The difference of 220 is more than half a turn, so it becomes -140, and -60 - 140 = -200.
  EXPECT_EQ(pointer2(), -200) << "from -60 the short way to 160";
  click_right_knob();
  frame();
  EXPECT_EQ(pointer2(), -60) << "the selector does not reset the angle";
}

// Each new angle is built on the current one, so a single NaN let into it would stay for good. The
// pointer therefore skips an update whose target is not a finite number and keeps its angle.
TEST_F(RmiGauge, NonFiniteSourcesNeverUpsetThePointers) {
  write_unit(0, valid_unit);
  gauge.start();
  set(vor1, 0);
  set(vor2, 100);
  frame();
  ASSERT_EQ(pointer1(), 90);
  ASSERT_EQ(pointer2(), 10);
  for (double bad : {nan, inf, -inf}) {
    set(vor2, bad);
    set(heading, bad);
    // Two frames, because the heading reaches pointer 1 one update late; a single frame would
    // still aim with the old finite value.
    frame(2);
    EXPECT_EQ(pointer1(), 90) << bad << ": a pointer with no number to aim at holds";
    EXPECT_EQ(pointer2(), 10) << bad;
    set(heading, 0);
    set(vor1, bad);
    frame();
    EXPECT_EQ(pointer1(), 90) << bad;
    set(vor1, 0);
  }
  click_left_knob();
  set(adf, nan);
  write_unit(0, {2, nan, nan, inf, -inf});
  frame();
  EXPECT_EQ(pointer1(), 90);
  set(adf, 100);
  set(vor2, 200);
  frame();
  EXPECT_EQ(pointer1(), 10) << "back on a number, the pointer moves again";
  EXPECT_EQ(pointer2(), 110);
}

TEST_F(RmiGauge, HostFlightVariablesFeedTheGauge) {
  const std::pair<const char*, double> settings[] = {
      {"electrical_state", 2},  {"heading", 90},       {"vor1_radial", 90},         {"nav1_status", 1},
      {"dme1_distance", 7.5},   {"nav2_status", 0x80}, {"dme2_distance", -1},       {"adf_bearing", 45},
      {"irs_selected_unit", 1}, {"irs1_mode", 2},      {"irs1_heading_offset", 25}, {"irs1_heading", 361},
  };
  for (const auto& [name, value] : settings) {
    const host::FlightVariable* variable = host::find_flight_variable(name);
    ASSERT_NE(variable, nullptr) << name;
    variable->set(panel, value);
  }
  const host::ByteRecord& irs = *panel.records().find(irs_record::name);
  EXPECT_EQ(irs.read(irs_record::selected_unit), 1);
  EXPECT_EQ(irs.read(irs_record::mode, 1), 2);
  EXPECT_EQ(irs.read(irs_record::heading_offset, 1), 25.0);
  EXPECT_EQ(irs.read(irs_record::heading, 1), 361.0);
  // The radial is given in degrees and stored in 65536ths of a turn: 90 / 360 * 65536 = 16384.
  EXPECT_EQ(panel.tokens().number(vor1), 16384);
  // Status words are stored as raw bits and not as a double, which is why this reads `raw` where
  // the radial reads `number`.
  EXPECT_EQ(panel.tokens().raw(nav2), 0x80u);

  gauge.start();
  frame(2);
  // The unit's heading of 361 is out of range, so mode 2 corrects the card: 90 - 25 / 10 = 87.5.
  EXPECT_EQ(card_heading(), 87.5);
  // The pointer works from the uncorrected heading: 90 + 90 - 90 = 90. With the card's 87.5 it
  // would stand at 92.5.
  EXPECT_EQ(pointer1(), 90) << "on radial 090 with heading 090 the station is behind: 6 o'clock";
  EXPECT_EQ(pointer2(), 0) << "no VOR 2";
  EXPECT_EQ(gauge.text(left_dme()), "007.5");
  EXPECT_EQ(gauge.text(right_dme()), "----");

  // Integer variables refuse what they cannot hold exactly: a fraction, a number beyond 32 bits,
  // and NaN.
  EXPECT_THROW(host::find_flight_variable("nav1_status")->set(panel, 1.5), host::HostError);
  EXPECT_THROW(host::find_flight_variable("electrical_state")->set(panel, 1e10), host::HostError);
  EXPECT_THROW(host::find_flight_variable("irs0_mode")->set(panel, nan), host::HostError);
}

}  // namespace
