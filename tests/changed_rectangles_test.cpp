// Which parts of the panel's picture the live bench sends after a frame.
#include <gtest/gtest.h>

#include "live/changed_rectangles.h"

namespace {

using host::Box;

// Flips the lowest red bit of chosen pixels in a 100 by 70 picture and expects whole 32-pixel
// tiles, cut at the picture's edges and joined with changed neighbours. Pixel (40, 5) gives {32,
// 0, 32, 32}; column 99 gives a box 4 wide, since 100 - 96 = 4. A picture of another size gives
// one box over the whole new picture.
TEST(ChangedRectangles, CoverEveryChangedPixelWithWholeTilesJoinedAcrossAndDown) {
  const host::Image before(100, 70, {38, 40, 43, 255});
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> changed;  // pixels
    std::vector<Box> boxes;
  };
  const Case cases[] = {
      {"nothing moved", {}, {}},
      {"one pixel", {{40, 5}}, {{32, 0, 32, 32}}},
      {"neighbours across", {{5, 5}, {40, 5}}, {{0, 0, 64, 32}}},
      {"neighbours down, to the ragged edge", {{99, 10}, {99, 40}, {99, 69}}, {{96, 0, 4, 70}}},
      {"a row between unchanged", {{99, 10}, {99, 69}}, {{96, 0, 4, 32}, {96, 64, 4, 6}}},
      {"apart", {{5, 5}, {70, 40}}, {{0, 0, 32, 32}, {64, 32, 32, 32}}},
  };
  for (const Case& c : cases) {
    host::Image after = before;
    for (const auto& [x, y] : c.changed) after.at(x, y).r ^= 1;
    EXPECT_EQ(live::changed_rectangles(before, after), c.boxes) << c.what;
  }
  EXPECT_EQ(live::changed_rectangles(host::Image(10, 10), before), (std::vector<Box>{{0, 0, 100, 70}}));
}

}  // namespace
