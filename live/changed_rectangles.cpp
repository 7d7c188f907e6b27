#include "live/changed_rectangles.h"

#include <algorithm>
#include <cstring>

namespace live {
namespace {

// Small enough that a moving hand sends little, large enough that a PNG of
// one has few bytes of overhead for its pixels.
constexpr int tile = 32;

bool tile_changed(const host::Image& before, const host::Image& after, const host::Box& box) {
  for (int y = box.y; y < box.y + box.height; ++y) {
    if (std::memcmp(&before.at(box.x, y), &after.at(box.x, y), std::size_t(box.width) * sizeof(host::Rgba)) != 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<host::Box> changed_rectangles(const host::Image& before, const host::Image& after) {
  if (before.width != after.width || before.height != after.height) return {{0, 0, after.width, after.height}};
  std::vector<host::Box> boxes;
  std::vector<host::Box> previous_row;  // boxes that reach the row above, still open to grow down
  for (int top = 0; top < after.height; top += tile) {
    const int height = std::min(tile, after.height - top);
    std::vector<host::Box> row;
    for (int left = 0; left < after.width; left += tile) {
      const host::Box box{left, top, std::min(tile, after.width - left), height};
      if (!tile_changed(before, after, box)) continue;
      if (!row.empty() && row.back().x + row.back().width == left) {
        row.back().width += box.width;
      } else {
        row.push_back(box);
      }
    }
    std::vector<host::Box> open;
    for (host::Box box : row) {
      const auto above = std::find_if(previous_row.begin(), previous_row.end(), [&](const host::Box& up) {
        return up.x == box.x && up.width == box.width;
      });
      if (above != previous_row.end()) {
        box = {above->x, above->y, above->width, above->height + box.height};
        previous_row.erase(above);
      }
      open.push_back(box);
    }
    boxes.insert(boxes.end(), previous_row.begin(), previous_row.end());
    previous_row = std::move(open);
  }
  boxes.insert(boxes.end(), previous_row.begin(), previous_row.end());
  return boxes;
}

}  // namespace live
