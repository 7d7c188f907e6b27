// Points and rectangles in pixels: a click, a gauge's place on the panel, a
// mouse area, the part of a picture that changed.
#pragma once

#include <algorithm>
#include <cstdint>

namespace host {

struct Point {
  int x = 0, y = 0;

  bool operator==(const Point&) const = default;
};

struct Box {
  int x = 0, y = 0, width = 0, height = 0;

  bool operator==(const Box&) const = default;
  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(int px, int py) const {
    return px >= x && py >= y && std::int64_t{px} < std::int64_t{x} + width &&
           std::int64_t{py} < std::int64_t{y} + height;
  }
};

// The smallest box holding both; an empty box adds nothing.
inline Box united(const Box& a, const Box& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

// The part both share, empty when they do not meet.
inline Box intersected(const Box& a, const Box& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

}  // namespace host
