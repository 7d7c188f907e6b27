// The panel's picture: each gauge's picture laid at its place in the layout,
// scaled where the place is sized otherwise, and PNG bytes made in memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>

#include "host/render/panel_picture.h"
#include "host/render/renderer.h"
#include "support.h"

#include <png.h>

#include "host/render/png_file.h"

namespace {

using host::Box;
using host::Rgba;

// Channels widen to int before subtracting, so a darker first pixel gives a negative difference
// instead of wrapping. The tolerance is inclusive, and 0 demands equal pixels, alpha included.
bool within(const Rgba& a, const Rgba& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

// The INS at a position: a picture of 300 × 239 with fine white figures.
struct InsPanel : ::testing::Test {
  host::Panel panel;
  host::render::PixelRenderer renderer;
  // Initialised from the panel, so it has to stay declared after it.
  host::Gauge& ins = panel.load_module("ins_gauge", "velnor_ins");

  InsPanel() {
    panel.set_renderer(&renderer);
    ins.start();
    panel.tokens().set_number(71, 51.5 * 5000875.0 / 45.0);
    panel.run_frames(1);
  }
  const host::Image& own() const { return renderer.picture(ins); }
  // Every pixel of the composed panel against what it should show.
  template <typename Expected>
  void expect_composed(const Box& place, Expected expected, int tolerance) {
    // The layout reaches just to the place's far edges: a place of {12, 12, 300, 239} makes it 312
    // × 251.
    host::Layout layout;
    layout.width = place.x + place.width;
    layout.height = place.y + place.height;
    layout.place(ins, place);
    panel.set_layout(layout);
    const host::Image composed = host::render::compose_panel(panel, renderer);
    ASSERT_EQ(composed.width, layout.width);
    // Mismatches are counted and checked once, so a wrong picture gives one failure instead of up
    // to 71700 for a 300 × 239 place.
    int wrong = 0;
    for (int y = 0; y < place.height; ++y) {
      for (int x = 0; x < place.width; ++x) {
        wrong += within(composed.at(place.x + x, place.y + y), expected(x, y), tolerance) ? 0 : 1;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
};

// The sides are the picture plus 12 pixels of grey at each edge: 12 + 300 + 12 = 324 and 12 + 239
// + 12 = 263. The default row must be composed before expect_composed, which sets a layout of its
// own.
TEST_F(InsPanel, TheDefaultRowShowsEachPictureAsDrawnOnThePanelsGrey) {
  ASSERT_EQ(own().width, 300);
  const host::Image composed = host::render::compose_panel(panel, renderer);
  EXPECT_EQ(composed.width, 324);
  EXPECT_EQ(composed.height, 263);
  EXPECT_EQ(composed.at(5, 5), host::render::panel_grey);
  EXPECT_EQ(composed.at(12 + 300, 100), host::render::panel_grey);
  expect_composed(
      {12, 12, 300, 239}, [&](int x, int y) { return own().at(x, y); }, 0);
}

// Integer division maps panel columns 0 and 1 to gauge column 0, and 598 and 599 to 299; rows go
// the same way.
TEST_F(InsPanel, APlaceTwiceTheSizeShowsEachPixelAsFour) {
  expect_composed(
      {0, 0, 600, 478}, [&](int x, int y) { return own().at(x / 2, y / 2); }, 0);
}

TEST_F(InsPanel, APlaceHalfAsWideAveragesEachPairOfPixels) {
  expect_composed(
      {0, 0, 150, 239},
      [&](int x, int y) {
        const Rgba& a = own().at(2 * x, y);
        const Rgba& b = own().at(2 * x + 1, y);
        // Adding 1 rounds halves up: 10 and 13 give 24 / 2 = 12. The tolerance of 1 leaves the
        // scaler free to round otherwise.
        return Rgba{std::uint8_t((a.r + b.r + 1) / 2), std::uint8_t((a.g + b.g + 1) / 2),
                    std::uint8_t((a.b + b.b + 1) / 2), std::uint8_t((a.a + b.a + 1) / 2)};
      },
      1);
}

// Any failure returns an empty image, which the caller's size checks then report.
host::Image decoded_png(const std::vector<std::uint8_t>& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return {};
  // Set between the two calls, this makes libpng deliver RGBA whatever the file holds; a file
  // without alpha comes back with 255.
  image.format = PNG_FORMAT_RGBA;
  host::Image decoded(int(image.width), int(image.height));
  if (png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr) == 0) return {};
  return decoded;
}

// The live panel's pictures are opaque and go without their alpha; one
// with a pixel short of opaque keeps it, to the last pixel.
TEST(PngMemory, DecodesToThePictureWhetherOpaqueOrNot) {
  struct Case {
    int width, height;
    std::uint8_t last_alpha;
  };
  for (const Case& size : {Case{7, 3, 255}, Case{7, 3, 254}, Case{1, 1, 255}, Case{1, 1, 0}, Case{301, 2, 0}}) {
    host::Image picture(size.width, size.height);
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x)
        picture.at(x, y) = {std::uint8_t(x * 30), std::uint8_t(y * 80), std::uint8_t(x ^ y), 255};
    }
    // Only the last pixel differs in alpha, so dropping the channel after looking at fewer pixels
    // would turn 254 or 0 into 255 and fail the comparison.
    picture.pixels.back().a = size.last_alpha;
    const host::Image decoded = decoded_png(host::render::encode_png(picture));
    EXPECT_EQ(decoded.width, size.width);
    EXPECT_EQ(decoded.height, size.height);
    EXPECT_EQ(decoded.pixels, picture.pixels) << size.width << " x " << size.height << ", last alpha "
                                              << int(size.last_alpha);
  }
  EXPECT_THROW(host::render::encode_png(host::Image()), host::HostError);
}

}  // namespace
