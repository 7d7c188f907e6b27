// The host's renderer, on a fixture gauge with one element of every kind in
// its own patch of a flat face, and on the INS display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <vector>

#include "host/error.h"
#include "host/render/bilinear.h"
#include "host/render/paint.h"
#include "host/render/renderer.h"
#include "host/render/turn.h"
#include "support.h"

#if defined(GAUGES_AVX2)
#include "host/render/bilinear_avx2.h"
#endif

#include "host/render/embedded_fonts.h"
#include "host/render/png_file.h"

namespace {

using host::Rgba;

constexpr std::uint32_t needle_token = 20, marker_token = 21, drum_token = 22, falling_drum_token = 23, icon_token = 24,
                        card_token = 25, text_token = 26;

constexpr Rgba face = {40, 60, 120, 255};
constexpr Rgba red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, blue = {0, 0, 255, 255}, yellow = {255, 255, 0, 255},
               white = {255, 255, 255, 255}, orange = {255, 128, 0, 255}, black = {0, 0, 0, 255};

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The palette reduction of the art may move a colour by a step or two.
bool near(Rgba a, Rgba b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

std::string describe(Rgba c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
         std::to_string(c.a) + ")";
}

struct Point {
  int x, y;
};

struct RenderFixture : ::testing::Test {
  host::Panel panel;
  host::render::PixelRenderer renderer;
  host::Gauge& gauge = support::load_fixture(panel, "fixture_render", "fixture.render");

  RenderFixture() {
    panel.set_renderer(&renderer);
    gauge.start();
  }
  const host::Image& draw(std::uint32_t token = 0, double value = 0) {
    if (token != 0) panel.tokens().set_number(token, value);
    gauge.run_frame();
    return renderer.picture(gauge);
  }
  Rgba at(Point p) const { return renderer.picture(gauge).at(p.x, p.y); }
  void expect_colour(Point p, Rgba colour, const std::string& what) {
    EXPECT_TRUE(near(at(p), colour)) << what << ": pixel (" << p.x << ", " << p.y << ") is " << describe(at(p))
                                     << ", expected " << describe(colour);
  }
};

TEST_F(RenderFixture, ThePictureHasTheBackgroundsSizeAndIsOpaque) {
  const host::Image& picture = draw();
  EXPECT_EQ(picture.width, 160);
  EXPECT_EQ(picture.height, 120);
  for (const Rgba& pixel : picture.pixels) ASSERT_EQ(pixel.a, 255);
}

TEST_F(RenderFixture, ANeedleTurnsClockwiseAboutItsPivot) {
  // The 20 × 3 bar has its pivot at (0, 1) and stands on (30, 30).
  struct Case {
    double angle;
    Point lit, unlit;
  };
  const Case cases[] = {
      {0, {45, 30}, {30, 45}},   {90, {30, 45}, {45, 30}},  {180, {15, 30}, {45, 30}},
      {270, {30, 15}, {30, 45}}, {-90, {30, 15}, {15, 30}}, {450, {30, 45}, {45, 30}},
  };
  for (const Case& c : cases) {
    draw(needle_token, c.angle);
    expect_colour(c.lit, white, "needle at " + std::to_string(c.angle));
    expect_colour(c.unlit, face, "needle at " + std::to_string(c.angle));
  }
  draw(needle_token, 0);
  expect_colour({30, 30}, white, "the pivot pixel itself");
  expect_colour({49, 31}, white, "the bar's far corner");
  expect_colour({50, 30}, face, "past the bar's end");
  expect_colour({40, 32}, face, "below the bar");
}

TEST_F(RenderFixture, ANeedleWithItsPivotOutsideItsBitmapCirclesThePivot) {
  // The 4 × 4 marker's pivot lies 20 px left of its left edge.
  draw(marker_token, 0);
  expect_colour({121, 30}, orange, "marker at 0");
  expect_colour({100, 30}, face, "nothing on the pivot");
  draw(marker_token, 90);
  expect_colour({100, 51}, orange, "marker at 90");
  expect_colour({121, 30}, face, "marker gone from 0");
  draw(marker_token, 180);
  expect_colour({79, 30}, orange, "marker at 180");
}

TEST_F(RenderFixture, ATurnedNeedleIsSampledSmoothly) {
  const host::Image& picture = draw(needle_token, 30);
  int lit = 0, blended = 0;
  for (int y = 25; y < 45; ++y) {
    for (int x = 25; x < 52; ++x) {
      const Rgba pixel = picture.at(x, y);
      if (near(pixel, white)) {
        ++lit;
      } else if (!near(pixel, face)) {
        ++blended;
        EXPECT_GE(pixel.r, face.r) << "an edge pixel lies between the face and the needle";
      }
    }
  }
  EXPECT_GT(lit, 20);
  EXPECT_GT(blended, 20) << "edge pixels blend the needle into the face";
}

TEST_F(RenderFixture, HidingAnElementLeavesItsChildrenDrawn) {
  draw();
  expect_colour({10, 85}, face, "the hidden parent");
  expect_colour({25, 85}, green, "its child");
}

TEST_F(RenderFixture, ADrumShowsTheCellsAroundItsValue) {
  // Strip cells top to bottom: red, green, blue, yellow; window 6 × 6.
  // One drum has bounds (0, 3), the other (3, 0), as a clock's (10, -1).
  struct Case {
    std::uint32_t token;
    double value;
    Rgba upper, lower;  // of the window
  };
  const Case cases[] = {
      {drum_token, 0, red, red},
      {drum_token, 1, green, green},
      {drum_token, 3, yellow, yellow},
      {drum_token, 0.5, red, green},
      {drum_token, 1.5, green, blue},
      {drum_token, 2.5, blue, yellow},
      {drum_token, -7, red, red},
      {drum_token, 1e300, yellow, yellow},
      {drum_token, -inf, red, red},
      {drum_token, nan, red, red},
      {falling_drum_token, 3, red, red},
      {falling_drum_token, 0, yellow, yellow},
      {falling_drum_token, 1.5, green, blue},
      {falling_drum_token, 2, green, green},
      {falling_drum_token, -1e300, yellow, yellow},
  };
  for (const Case& c : cases) {
    draw(c.token, c.value);
    const int x = c.token == drum_token ? 42 : 52;
    const std::string what = "drum " + std::to_string(c.token) + " at " + std::to_string(c.value);
    expect_colour({x, 81}, c.upper, what + ", upper half");
    expect_colour({x, 84}, c.lower, what + ", lower half");
    expect_colour({x, 79}, face, what + ", above the window");
    expect_colour({x, 86}, face, what + ", below the window");
  }
}

TEST_F(RenderFixture, AnIconShowsItsFrameClampedIntoItsFrameCount) {
  struct Case {
    double value;
    Rgba colour;
  };
  const Case cases[] = {{0, red},      {1, green},  {2, blue}, {1.9, green}, {3, blue},
                        {1e300, blue}, {inf, blue}, {-1, red}, {-inf, red},  {nan, red}};
  for (const Case& c : cases) {
    draw(icon_token, c.value);
    expect_colour({73, 83}, c.colour, "icon at " + std::to_string(c.value));
  }
}

TEST_F(RenderFixture, AValueThatMovesNothingRepaintsNothing) {
  // Each pair of values shows the same: an icon's frame, a drum clamped at
  // an end of its strip, a readout's text. The second shows no damage; a
  // value that does move the element does.
  struct Case {
    std::uint32_t token;
    double from, to;
    bool moves;
  };
  const Case cases[] = {
      {icon_token, 1, 1.9, false},   {icon_token, 3, 1e300, false}, {icon_token, -1, nan, false},
      {drum_token, -7, -inf, false}, {drum_token, 3, 1e300, false}, {falling_drum_token, 3, 7, false},
      {text_token, 1.2, 1.4, false}, {icon_token, 1, 2, true},      {drum_token, 1, 1.5, true},
      {text_token, 1, 2, true},
  };
  for (const Case& c : cases) {
    draw(c.token, c.from);
    draw(c.token, c.from);
    ASSERT_TRUE(renderer.damage(gauge).empty()) << "token " << c.token << " held at " << c.from;
    draw(c.token, c.to);
    EXPECT_EQ(renderer.damage(gauge).empty(), !c.moves) << "token " << c.token << " from " << c.from << " to " << c.to;
  }
}

TEST_F(RenderFixture, ASpriteTurnsAboutItsCentreBehindItsWindow) {
  // A 24-texel card, left half red and right half green, at two texels a
  // pixel behind a 10 × 10 window at (90, 80) whose corners are left out.
  struct Case {
    double rotation;
    Point red_at, green_at;
  };
  const Case cases[] = {
      {0, {92, 85}, {98, 85}},   {180, {98, 85}, {92, 85}},
      {90, {95, 88}, {95, 82}},  // counterclockwise: the right half comes to the top
      {-90, {95, 82}, {95, 88}}, {nan, {92, 85}, {98, 85}},
  };
  for (const Case& c : cases) {
    draw(card_token, c.rotation);
    expect_colour(c.red_at, red, "card at " + std::to_string(c.rotation));
    expect_colour(c.green_at, green, "card at " + std::to_string(c.rotation));
    expect_colour({90, 80}, face, "the window's cut corner");
    expect_colour({100, 85}, face, "beside the window, where the card reaches");
  }
}

TEST_F(RenderFixture, PureBlackIsTransparentExceptInTheBackground) {
  draw();
  expect_colour({111, 81}, white, "the ring");
  expect_colour({115, 85}, face, "the ring's black hole");
  expect_colour({155, 115}, black, "the background's black corner");
}

TEST_F(RenderFixture, AtNightOnlyElementsWithoutLitRenderingAreDark) {
  const Point points[] = {{5, 5}, {111, 81}, {135, 85}, {45, 30}};
  std::vector<Rgba> day;
  draw();
  for (Point p : points) day.push_back(at(p));
  renderer.set_lighting(host::render::PanelLighting::night);
  draw();
  const auto dimmed = [](Rgba c) {
    const auto scale = [](std::uint8_t v) { return std::uint8_t(v * host::render::night_brightness >> 8); };
    return Rgba{scale(c.r), scale(c.g), scale(c.b), 255};
  };
  expect_colour(points[0], dimmed(day[0]), "the face (unlit)");
  expect_colour(points[1], dimmed(day[1]), "the ring (unlit)");
  expect_colour(points[2], day[2], "the lit square");
  expect_colour(points[3], dimmed(day[3]), "the needle (unlit)");
  renderer.set_lighting(host::render::PanelLighting::day);
  draw();
  expect_colour(points[0], day[0], "the face by day again");
}

TEST_F(RenderFixture, ExtremeValuesDrawAsTheirNearestSensibleValue) {
  const double extremes[] = {nan, inf, -inf, 1e300, -1e300, 9.3e18, -9.3e18, 1e-300};
  for (double value : extremes) {
    for (std::uint32_t token :
         {needle_token, marker_token, drum_token, falling_drum_token, icon_token, card_token, text_token}) {
      panel.tokens().set_number(token, value);
    }
    ASSERT_NO_THROW(draw()) << value;
    expect_colour({150, 10}, face, "untouched face at " + std::to_string(value));
    if (!std::isfinite(value)) {
      expect_colour({45, 30}, white, "a needle at a non-finite angle stands at 0");
      expect_colour({121, 30}, orange, "the marker too");
      expect_colour({92, 85}, red, "and the card");
    }
  }
}

TEST(Painting, EverySamplingStepGivesThePixelsOfOneSampleAtATime) {
  // Rows of samples across a texture of random texels (some clear, some
  // partly covered), at random steps and brightnesses, over random pixels,
  // through a window with random holes: the four-pixel SSE2 step (and the
  // eight-pixel AVX2 step where the processor has it) must give each pixel
  // exactly what lay_sample gives it alone, so that every target and
  // processor draws the same picture. Rows of every length up to 40 take
  // each way a step can end a row (a short row, whole steps, a last step
  // overlapping the one before); the rows and windows are allocated to
  // their length, so the sanitizers see any read or write past them.
  std::uint32_t seed = 2026;
  const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  host::Image bitmap(40, 40);
  for (Rgba& texel : bitmap.pixels) {
    const auto channel = [&] { return std::uint8_t(next() % 256); };
    texel = next() % 4 == 0 ? Rgba{0, 0, 0, 255} : Rgba{channel(), channel(), channel(), channel()};
  }
  const host::render::Texture texture(bitmap);
  const host::render::TexelRows texels{texture.at(0, 0), std::ptrdiff_t(texture.stride())};
  // Texel coordinates from -1 (the clear border) to the far border, in
  // 32.32 fixed point.
  constexpr std::int64_t one = std::int64_t{1} << 32, low = -one, high = 40 * one;
  const auto coordinate = [&] { return low + std::int64_t(next()) * ((high - low) >> 24); };
  for (int row = 0; row < 40 * 16; ++row) {
    const int count = 1 + row / 16;
    // Steps of up to two texels either way, over rows that stay inside the
    // texture and its border, as the renderer's rows do.
    const std::int64_t du = (std::int64_t(next()) - (1 << 23)) * (one >> 22);
    const std::int64_t dv = (std::int64_t(next()) - (1 << 23)) * (one >> 22);
    const std::int64_t fu = coordinate(), fv = coordinate();
    const auto inside = [&](std::int64_t start, std::int64_t step) {
      const std::int64_t end = start + step * (count - 1);
      return std::min(start, end) >= low && std::max(start, end) < high;
    };
    if (!inside(fu, du) || !inside(fv, dv)) {
      --row;
      continue;
    }
    const host::render::Brightness brightness =
        next() % 2 == 0 ? host::render::as_drawn : host::render::night_brightness;
    std::vector<std::uint8_t> shows(static_cast<std::size_t>(count));
    for (std::uint8_t& shown : shows) shown = next() % 5 != 0;
    const bool windowed = next() % 2 == 0;
    std::vector<Rgba> under(static_cast<std::size_t>(count));
    for (Rgba& pixel : under) pixel = {std::uint8_t(next()), std::uint8_t(next()), std::uint8_t(next()), 255};

    std::vector<Rgba> expected = under;
    for (int i = 0; i < count; ++i) {
      if (windowed && shows[std::size_t(i)] == 0) continue;
      const std::int64_t u = fu + du * i, v = fv + dv * i;
      host::render::lay_sample(expected[std::size_t(i)], texels.origin + (v >> 32) * texels.stride + (u >> 32),
                               std::size_t(texels.stride), host::render::Word(u >> 24) & 0xFF,
                               host::render::Word(v >> 24) & 0xFF, brightness);
    }
    // Each step on a row of exactly its length, then on one followed by
    // pixels it must leave alone (masked writes past a row escape the
    // sanitizers).
    using Step = void (*)(Rgba*, const std::uint8_t*, int, host::render::TexelRows, std::int64_t, std::int64_t,
                          std::int64_t, std::int64_t, host::render::Brightness);
    const auto check = [&](const char* name, Step step) {
      std::vector<Rgba> exact = under;
      step(exact.data(), windowed ? shows.data() : nullptr, count, texels, fu, fv, du, dv, brightness);
      EXPECT_EQ(exact, expected) << name << ", " << count << " pixels, row " << row;
      constexpr Rgba guard{1, 2, 3, 4};
      std::vector<Rgba> guarded = under, guarded_expected = expected;
      guarded.resize(std::size_t(count) + 16, guard);
      guarded_expected.resize(guarded.size(), guard);
      step(guarded.data(), windowed ? shows.data() : nullptr, count, texels, fu, fv, du, dv, brightness);
      EXPECT_EQ(guarded, guarded_expected) << name << " past the row, " << count << " pixels, row " << row;
    };
    check("four at a time", host::render::sample_row);
#if defined(GAUGES_AVX2)
    if (host::render::has_avx2()) check("eight at a time", host::render::sample_row_avx2);
#endif
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(Painting, NoMapDrawsOutsideItsWindowOrReadsOutsideItsTexture) {
  // Turns, scales and shifts from tame to absurd, drawn through a window in
  // the middle of a small picture: whatever the map, only the window's
  // pixels change (and the sanitizers see every texel read).
  const host::Image bitmap(5, 3, {200, 100, 50, 255});
  const host::Image window(12, 12, {255, 255, 255, 255});
  const host::render::Texture texture(bitmap);
  const host::render::Opening opening(window);
  const host::render::Window through{opening, 4, 4};
  const double scales[] = {1, 0.37, 2.5, 1e-3, 1e3, 1e-300, 1e300};
  const double shifts[] = {0, 0.5, -3.25, 7.75, 1e4, -1e4, 1e300, -1e300, nan, inf};
  std::uint32_t seed = 12345;
  const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (double scale : scales) {
    for (double shift : shifts) {
      for (int turn = 0; turn < 24; ++turn) {
        const double angle = turn * 15.0 + (next() % 100) / 100.0;
        const double c = std::cos(angle * 3.14159265358979 / 180) * scale;
        const double s = std::sin(angle * 3.14159265358979 / 180) * scale;
        const host::render::TexelMap map = {c, s, -s, c, shift + (next() % 9), -shift + (next() % 7)};
        host::Image picture(24, 24, face);
        host::render::paint_texture(picture, texture, map, &through, host::render::as_drawn,
                                    host::render::whole(picture));
        for (int y = 0; y < 24; ++y) {
          for (int x = 0; x < 24; ++x) {
            if (x >= 4 && x < 16 && y >= 4 && y < 16) continue;
            ASSERT_EQ(picture.at(x, y), face) << "scale " << scale << ", shift " << shift << ", angle " << angle;
          }
        }
      }
    }
  }
}

TEST_F(RenderFixture, TextIsCentredInItsBoxInItsColour) {
  // Box 60 × 20 at (10, 96); the colour word 0x0000FF is red.
  for (double value : {8.0, 88.0, 1888.0}) {
    const host::Image& picture = draw(text_token, value);
    // Around the box, clear of the other elements.
    int left = 80, right = -1, top = 120, bottom = -1;
    for (int y = 90; y < 120; ++y) {
      for (int x = 0; x < 80; ++x) {
        const Rgba pixel = picture.at(x, y);
        if (pixel.r < 160 || pixel.g > 100) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    ASSERT_GE(right, 0) << "no red ink for " << value;
    EXPECT_GE(left, 10);
    EXPECT_LT(right, 70);
    EXPECT_GE(top, 96);
    EXPECT_LT(bottom, 116);
    EXPECT_NEAR((left + right + 1) / 2.0, 40, 2) << "centred across for " << value;
    EXPECT_NEAR((top + bottom + 1) / 2.0, 106, 3) << "centred down for " << value;
  }
}

TEST_F(RenderFixture, LitTextStaysBrightAtNight) {
  renderer.set_lighting(host::render::PanelLighting::night);
  const host::Image& picture = draw(text_token, 88);
  int brightest = 0;
  for (int y = 96; y < 116; ++y) {
    for (int x = 10; x < 70; ++x) brightest = std::max<int>(brightest, picture.at(x, y).r);
  }
  EXPECT_GT(brightest, 240);
}

TEST(Turn, IsTheAnglesCosineAndSineToTheLastBitOrSoAndExactOnQuarterTurns) {
  for (int step = -7300; step <= 7300; ++step) {
    const double degrees = step * 0.0993;  // past two turns either way, off every quarter
    const host::render::Turn turn = host::render::turn_by(degrees);
    // Within a unit in the last place of an answer worked in wider arithmetic.
    const long double radians =
        std::fmod(static_cast<long double>(degrees), 360.0L) * std::numbers::pi_v<long double> / 180;
    ASSERT_NEAR(turn.cos, double(std::cos(radians)), 2.3e-16) << degrees;
    ASSERT_NEAR(turn.sin, double(std::sin(radians)), 2.3e-16) << degrees;
  }
  struct Case {
    double degrees, cos, sin;
  };
  const Case exact[] = {{0, 1, 0},   {90, 0, 1},   {180, -1, 0}, {-90, 0, -1},
                        {450, 0, 1}, {-720, 1, 0}, {nan, 1, 0},  {inf, 1, 0}};
  for (const Case& c : exact) {
    const host::render::Turn turn = host::render::turn_by(c.degrees);
    EXPECT_EQ(turn.cos, c.cos) << c.degrees;
    EXPECT_EQ(turn.sin, c.sin) << c.degrees;
  }
}

TEST(EmbeddedFonts, EveryFaceIsDrawnInTheHostsOwnFontWhateverIsInstalled) {
  struct Case {
    const char* face;
    std::uint32_t weight;
    const char* family;
  };
  const Case cases[] = {
      {"Quartz", 400, "DSEG7 Classic"},
      {"quartz", 700, "DSEG7 Classic"},
      {"Courier New", 400, "Liberation Mono"},
      {"COURIER NEW", 700, "Liberation Mono"},
      {"Arial", 400, "Liberation Sans"},
      {"DejaVu Sans", 400, "Liberation Sans"},
      {"", 400, "Liberation Sans"},
  };
  for (const Case& c : cases) {
    const host::render::EmbeddedFont font = host::render::embedded_font(c.face, c.weight);
    EXPECT_EQ(font.family, c.family) << c.face;
    // A TrueType file starts with version 1.0 of its table directory.
    ASSERT_GT(font.file.size(), 4u) << c.face;
    EXPECT_EQ(font.file[0] << 24 | font.file[1] << 16 | font.file[2] << 8 | font.file[3], 0x00010000) << c.face;
  }
  const auto regular = host::render::embedded_font("Courier New", 599),
             bold = host::render::embedded_font("Courier New", 600);
  EXPECT_NE(regular.file.data(), bold.file.data()) << "600 up is bold";
}

TEST(InsPicture, BothPositionLinesShowInWhiteInTheReadoutWindow) {
  host::Panel panel;
  host::render::PixelRenderer renderer;
  panel.set_renderer(&renderer);
  host::Gauge& gauge = panel.load_module("ins_gauge", "velnor_ins");
  gauge.start();
  panel.tokens().set_number(71, 51.5 * 5000875.0 / 45.0);
  gauge.run_frame();
  const host::Image& picture = renderer.picture(gauge);
  ASSERT_EQ(picture.width, 300);
  ASSERT_EQ(picture.height, 239);
  // Latitude box from (34, 16), longitude box from (152, 16), both 28 high.
  const auto white_ink = [&](int from, int to) {
    int count = 0;
    for (int y = 16; y < 44; ++y) {
      for (int x = from; x < to; ++x) count += near(picture.at(x, y), white, 30) ? 1 : 0;
    }
    return count;
  };
  EXPECT_GT(white_ink(34, 130), 50) << "latitude line";
  EXPECT_GT(white_ink(152, 260), 50) << "longitude line";
}

TEST(PngFile, APictureComesBackAsItWasWritten) {
  host::Image picture(7, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 7; ++x)
      picture.at(x, y) = {std::uint8_t(x * 30), std::uint8_t(y * 80), 77, std::uint8_t(255 - x)};
  }
  const std::string path = ::testing::TempDir() + "render_test_round_trip.png";
  host::render::write_png(picture, path);
  const host::Image read = host::render::read_png(path);
  std::remove(path.c_str());
  EXPECT_EQ(read.width, 7);
  EXPECT_EQ(read.height, 3);
  EXPECT_EQ(read.pixels, picture.pixels);
  EXPECT_THROW(host::render::write_png(picture, "/nonexistent-folder/x.png"), host::HostError);
}

}  // namespace
