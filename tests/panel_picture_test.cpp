// The panel's picture: each gauge's picture laid at its place in the layout,
// scaled where the place is sized otherwise, and PNG bytes made in memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "host/render/panel_picture.h"
#include "host/render/renderer.h"
#include "support.h"

#include <png.h>

#include "host/render/png_file.h"

namespace {

using host::Box;
using host::Rgba;

// Subtracting the byte channels gives signed ints, so std::abs sees the true distance either way.
// Alpha counts like the colours, and a tolerance of 0 asks for equal pixels.
bool within(const Rgba& a, const Rgba& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

// The INS at a position: a picture of 300 × 239 with fine white figures.
struct InsPanel : ::testing::Test {
  host::Panel panel;
  host::render::PixelRenderer renderer;
  // A reference into the panel, so panel must be declared above it: members are initialised in the
  // order they are declared.
  host::Gauge& ins = panel.load_module("ins_gauge", "velnor_ins");

  InsPanel() {
    panel.set_renderer(&renderer);
    ins.start();
    panel.tokens().set_number(71, 51.5 * 5000875.0 / 45.0);
    panel.run_frames(1);
  }
  const host::Image& own() const { return ins.picture(); }
  // Every pixel of the composed panel against what it should show.
  template <typename Expected>
  void expect_composed(const Box& place, Expected expected, int tolerance) {
    // The panel is cut to end where the place ends: {12, 12, 300, 239} gives 312 × 251, with a
    // margin on the left and top alone.
    host::Layout layout;
    layout.width = place.x + place.width;
    layout.height = place.y + place.height;
    layout.place(ins, place);
    panel.set_layout(layout);
    const host::Image composed = host::render::compose_panel(panel);
    ASSERT_EQ(composed.width, layout.width);
    // Mismatches are counted and checked once, since an expectation per pixel could print 71,700
    // failures for a 300 × 239 place.
    int wrong = 0;
    for (int y = 0; y < place.height; ++y) {
      for (int x = 0; x < place.width; ++x) {
        wrong += within(composed.at(place.x + x, place.y + y), expected(x, y), tolerance) ? 0 : 1;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
};

TEST_F(InsPanel, TheDefaultRowShowsEachPictureAsDrawnOnThePanelsGrey) {
  ASSERT_EQ(own().width, 300);
  const host::Image composed = host::render::compose_panel(panel);
  // A margin of 12 lies on both sides of the picture: 12 + 300 + 12 = 324 and 12 + 239 + 12 = 263.
  // Column 312 is thus the first one right of it.
  EXPECT_EQ(composed.width, 324);
  EXPECT_EQ(composed.height, 263);
  EXPECT_EQ(composed.at(5, 5), host::render::panel_grey);
  EXPECT_EQ(composed.at(12 + 300, 100), host::render::panel_grey);
  expect_composed(
      {12, 12, 300, 239}, [&](int x, int y) { return own().at(x, y); }, 0);
}

// Integer halving sends panel columns 0 and 1 both to column 0 of the picture. The tolerance of 0
// rules out any blending between neighbours.
TEST_F(InsPanel, APlaceTwiceTheSizeShowsEachPixelAsFour) {
  expect_composed(
      {0, 0, 600, 478}, [&](int x, int y) { return own().at(x / 2, y / 2); }, 0);
}

TEST_F(InsPanel, APlaceHalfAsWideAveragesEachPairOfPixels) {
  expect_composed(
      {0, 0, 150, 239},
      [&](int x, int y) {
        // x ends at 149, so 2 * x + 1 stays within column 299. Adding 1 before halving rounds up,
        // 10 and 13 giving 12, and the tolerance of 1 allows for other rounding.
        const Rgba& a = own().at(2 * x, y);
        const Rgba& b = own().at(2 * x + 1, y);
        return Rgba{std::uint8_t((a.r + b.r + 1) / 2), std::uint8_t((a.g + b.g + 1) / 2),
                    std::uint8_t((a.b + b.b + 1) / 2), std::uint8_t((a.a + b.a + 1) / 2)};
      },
      1);
}

TEST(PngMemory, TheBytesAreThoseOfTheFileAndDecodeToThePicture) {
  // Unequal sides and channels that vary by column or row make swapped axes or a lost alpha show
  // up. The largest products, 180 and 160, still fit a byte.
  host::Image picture(7, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 7; ++x)
      picture.at(x, y) = {std::uint8_t(x * 30), std::uint8_t(y * 80), 77, std::uint8_t(255 - x)};
  }
  const std::vector<std::uint8_t> bytes = host::render::encode_png(picture);

  const std::string path = ::testing::TempDir() + "panel_picture_test.png";
  host::render::write_png(picture, path);
  std::ifstream file(path, std::ios::binary);
  // Stream-buffer iterators read raw bytes without skipping whitespace, which formatted reading
  // would do.
  const std::vector<std::uint8_t> written{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::remove(path.c_str());
  EXPECT_EQ(bytes, written);

  png_image image{};
  // libpng's simplified reader wants the struct zeroed and its version set before the first call.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()), 0) << image.message;
  // Set after the header is read, because that call fills in the file's own format. Asking for
  // RGBA here makes the rows match the four bytes of an Rgba; the row stride of 0 below means
  // tightly packed rows.
  image.format = PNG_FORMAT_RGBA;
  host::Image decoded(int(image.width), int(image.height));
  ASSERT_NE(png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr), 0) << image.message;
  EXPECT_EQ(decoded.width, 7);
  EXPECT_EQ(decoded.height, 3);
  EXPECT_EQ(decoded.pixels, picture.pixels);

  EXPECT_THROW(host::render::encode_png(host::Image()), host::HostError);
}

}  // namespace
