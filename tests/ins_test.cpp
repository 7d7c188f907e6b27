// The INS present-position display driven through the host.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support.h"

namespace {

// Drives the velnor_ins gauge through the host and compares the layout of its elements and the
// texts they show. The fixture loads the gauge anew for each test; show() writes the two raw
// position tokens and runs one frame, after which gauge.text() gives the result. The scale
// constants turn degrees into the raw units of the tokens. Each test calls gauge.start() before it
// touches the elements or shows a position.
constexpr std::uint32_t latitude_token = 71;
constexpr std::uint32_t longitude_token = 72;
// About 111130.6 raw units to a degree, so 90 degrees are 10001750.
constexpr double units_per_latitude_degree = 5000875.0 / 45.0;
constexpr double units_per_turn = 281474976710656.0;  // 2^48

struct InsGauge : ::testing::Test {
  host::Panel panel;
  // Has to stay below panel: members are initialised in the order they are declared, and this one
  // loads through it.
  host::Gauge& gauge = panel.load_module("ins_gauge", "velnor_ins");

  frame::ElementHeader* longitude() { return support::element_at(gauge.root(), {0}); }
  // The latitude hangs below the longitude, which is the root's first child: path {0, 0} against
  // {0}.
  frame::ElementHeader* latitude() { return support::element_at(gauge.root(), {0, 0}); }
  void show(double latitude_raw, double longitude_raw) {
    panel.tokens().set_number(latitude_token, latitude_raw);
    panel.tokens().set_number(longitude_token, longitude_raw);
    gauge.run_frame();
  }
};

TEST_F(InsGauge, DeclaresTheDisplayAsTheModuleHoldsIt) {
  EXPECT_EQ(gauge.header().version, 610u);
  EXPECT_EQ(gauge.header().default_width, 150u);
  gauge.start();
  const auto* background = reinterpret_cast<frame::StaticImage*>(gauge.root());
  const frame::ImageRecord* image = background->image;
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->size.width, 300u);
  EXPECT_EQ(image->size.height, 239u);
  EXPECT_EQ(gauge.mouse().gauge_size.width, 300u);

  struct Line {
    frame::ElementHeader* element;
    int x, y;
    std::uint32_t token, box_width, max_length;
  };
  // Both boxes allow 12 pixels a character: 8 x 12 = 96 for the latitude, 9 x 12 = 108 for the
  // longitude.
  for (const Line& line : {Line{latitude(), 34, 16, 71, 96, 8}, Line{longitude(), 152, 16, 72, 108, 9}}) {
    // The cast rests on the header standing at the start of a StringElement; the check of kind
    // confirms that the element is one.
    const auto* text = reinterpret_cast<const frame::StringElement*>(line.element);
    EXPECT_EQ(text->header.kind, frame::kind_string);
    EXPECT_EQ(text->header.bitmap_id, -1);
    EXPECT_EQ(text->header.position_x, line.x);
    EXPECT_EQ(text->header.position_y, line.y);
    EXPECT_EQ(text->header.draw_flags, 0x4u);
    const frame::FailureRecord* failures = text->header.failures;
    const frame::FailureRecord* root_failures = gauge.root()->failures;
    EXPECT_EQ(failures, root_failures) << "one failure list for all three";
    EXPECT_EQ(text->sources[0].token, line.token);
    EXPECT_EQ(text->box_width, line.box_width);
    EXPECT_EQ(text->box_height, 28u);
    EXPECT_EQ(text->max_string_length, line.max_length);
    EXPECT_STREQ(text->font_face, "Courier New");
    EXPECT_EQ(text->colours[0], 0xFFFFFFu);
    EXPECT_EQ(text->text_format, 0x25u);
  }
  const frame::FailureRecord* failures = gauge.root()->failures;
  // One entry, then a key of 0 in the next.
  EXPECT_EQ(failures[0].key, 1u);
  EXPECT_EQ(failures[0].action, 2u);
  EXPECT_EQ(failures[1].key, 0u);
  frame::ElementHeader** no_children = latitude()->children;
  EXPECT_EQ(no_children, nullptr);
}

TEST_F(InsGauge, ReactsToNoClick) {
  gauge.start();
  // From the first to the last pixel of the 300 across.
  for (int x : {0, 50, 150, 299}) EXPECT_EQ(gauge.click(x, 100), 0);
  EXPECT_TRUE(panel.key_events().log().empty());
}

struct PositionCase {
  double latitude_degrees, longitude_degrees;
  const char* latitude_text;
  const char* longitude_text;
};

TEST_F(InsGauge, ShowsThePositionInDegrees) {
  // Longitudes up to 180 read E; above that they read W with what is missing to 360, so 180.5
  // gives W 179.500. A negative one is not wrapped and keeps its sign: -10 gives E -10.000. The
  // latitude takes its letter from the sign alone, with N for zero.
  const PositionCase cases[] = {
      {0, 0, "N 0.000", "E 0.000"},
      {-90, 180, "S 90.000", "E 180.000"},
      {90, 180.5, "N 90.000", "W 179.500"},
      {5.123, 270, "N 5.123", "W 90.000"},
      {51.4771, -10, "N 51.477", "E -10.000"},
      {-33.9461, 359.999, "S 33.946", "W 0.001"},
  };
  gauge.start();
  for (const PositionCase& c : cases) {
    show(c.latitude_degrees * units_per_latitude_degree, c.longitude_degrees / 360 * units_per_turn);
    EXPECT_EQ(gauge.text(latitude()), c.latitude_text) << c.latitude_degrees;
    EXPECT_EQ(gauge.text(longitude()), c.longitude_text) << c.longitude_degrees;
  }
}

TEST_F(InsGauge, UsesTheExactScaleOfTheRawVariables) {
  gauge.start();
  // -5000875 x 2 units is exactly 90 degrees south.
  show(-5000875.0 * 2, 0);
  EXPECT_EQ(gauge.text(latitude()), "S 90.000");
  // The divisor is 781874935307.4, not the exact 2^48 / 360: 180 degrees of it
  // reads as just below 180.
  show(0, 781874935307.4 * 180);
  EXPECT_EQ(gauge.text(longitude()), "E 180.000");
}

TEST_F(InsGauge, TextsNeverPassTheirBuffers) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Printed in full, 1e300 raw units would be a number of degrees with close to 300 digits. Only
  // the length is checked in this loop.
  const double values[] = {1e300, -1e300, inf, -inf, nan, 1e12, -1e12, 1e18};
  gauge.start();
  for (double raw : values) {
    show(raw, raw);
    EXPECT_LE(gauge.text(latitude()).size(), 8u) << raw;
    EXPECT_LE(gauge.text(longitude()).size(), 9u) << raw;
  }
  // N 100.000 has nine characters and E -100.000 has ten, one more than each element holds, so
  // both lose their last digit.
  show(100 * units_per_latitude_degree, -100.0 / 360 * units_per_turn);
  EXPECT_EQ(gauge.text(latitude()), "N 100.00") << "cut at the element's eight characters";
  EXPECT_EQ(gauge.text(longitude()), "E -100.00") << "cut at nine";
  // A NaN compares false with any number, and the letters come out as they do for zero.
  show(nan, nan);
  EXPECT_EQ(gauge.text(latitude()), "N nan");
  EXPECT_EQ(gauge.text(longitude()), "E nan");
}

}  // namespace
