#include "host/render/paint.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace host::render {
namespace {

// The pixels [first, end) of 0 to limit that a continuous range touches;
// none for an empty or NaN range.
std::pair<int, int> pixel_range(double low, double high, int limit) {
  const double first = std::max(0.0, std::floor(low));
  const double end = std::min(double(limit), std::ceil(high));
  if (!(first < end)) return {0, 0};
  return {int(first), int(end)};
}

// The picture pixels that the mapped texture may reach: the box around its
// four corners, carried back through the inverse of the map.
PixelBox footprint(const Texture& texture, const TexelMap& map, const Image& picture) {
  const double determinant = map.xx * map.yy - map.xy * map.yx;
  if (!std::isfinite(determinant) || determinant == 0) return {};
  // Samples reach the bitmap for source points in (-0.5, size + 0.5).
  const double xs[2] = {-0.5, texture.width() + 0.5};
  const double ys[2] = {-0.5, texture.height() + 0.5};
  double low_x = HUGE_VAL, high_x = -HUGE_VAL, low_y = HUGE_VAL, high_y = -HUGE_VAL;
  for (double sx : xs) {
    for (double sy : ys) {
      const double dx = sx - map.ox, dy = sy - map.oy;
      const double x = (map.yy * dx - map.xy * dy) / determinant;
      const double y = (map.xx * dy - map.yx * dx) / determinant;
      if (std::isnan(x) || std::isnan(y)) return {};
      low_x = std::min(low_x, x);
      high_x = std::max(high_x, x);
      low_y = std::min(low_y, y);
      high_y = std::max(high_y, y);
    }
  }
  const auto [left, right] = pixel_range(low_x, high_x, picture.width);
  const auto [top, bottom] = pixel_range(low_y, high_y, picture.height);
  return {left, top, right, bottom};
}

PixelBox intersection(const PixelBox& a, const PixelBox& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// A map that moves the texture by whole pixels and nothing else.
bool whole_pixel_shift(const TexelMap& map, int& dx, int& dy) {
  constexpr double reach = 1 << 30;
  if (map.xx != 1 || map.yy != 1 || map.xy != 0 || map.yx != 0) return false;
  if (!(std::fabs(map.ox) < reach && std::fabs(map.oy) < reach)) return false;
  if (map.ox != std::floor(map.ox) || map.oy != std::floor(map.oy)) return false;
  dx = int(map.ox);
  dy = int(map.oy);
  return true;
}

void copy_texels(Image& picture, const Texture& texture, const PixelBox& box, int dx, int dy, const Window* window,
                 Tint tint) {
  for (int y = box.top; y < box.bottom; ++y) {
    Rgba* row = &picture.at(0, y);
    for (int x = box.left; x < box.right; ++x) {
      if (window != nullptr && !window->shows(x, y)) continue;
      const Rgba texel = texture.texel(x + dx, y + dy);
      if (texel.a != 0) lay_over(row[x], tinted(texel, tint));
    }
  }
}

void sample_texels(Image& picture, const Texture& texture, const TexelMap& map, const PixelBox& box,
                   const Window* window, Tint tint) {
  for (int y = box.top; y < box.bottom; ++y) {
    Rgba* row = &picture.at(0, y);
    const double cx = box.left + 0.5, cy = y + 0.5;
    // Texel centres sit at whole texel coordinates.
    double u = map.xx * cx + map.xy * cy + map.ox - 0.5;
    double v = map.yx * cx + map.yy * cy + map.oy - 0.5;
    for (int x = box.left; x < box.right; ++x, u += map.xx, v += map.yx) {
      if (!texture.reaches(u, v) || (window != nullptr && !window->shows(x, y))) continue;
      const Rgba colour = texture.sample(u, v);
      if (colour.a != 0) lay_over(row[x], tinted(colour, tint));
    }
  }
}

}  // namespace

PixelBox clipped_box(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, const Image& picture) {
  const auto clamp = [](std::int64_t value, int limit) { return int(std::clamp<std::int64_t>(value, 0, limit)); };
  return {clamp(x, picture.width), clamp(y, picture.height), clamp(x + w, picture.width), clamp(y + h, picture.height)};
}

void paint_background(Image& picture, const Image& bitmap, std::int32_t x, std::int32_t y, Tint tint) {
  const PixelBox box = clipped_box(x, y, bitmap.width, bitmap.height, picture);
  for (int py = box.top; py < box.bottom; ++py) {
    const Rgba* source = &bitmap.at(box.left - x, py - y);
    Rgba* row = &picture.at(box.left, py);
    const int count = box.right - box.left;
    if (tint == as_drawn) {
      std::copy(source, source + count, row);
    } else {
      for (int i = 0; i < count; ++i) row[i] = tinted({source[i].r, source[i].g, source[i].b, 255}, tint);
    }
  }
}

void paint_texture(Image& picture, const Texture& texture, const TexelMap& map, const Window* window, Tint tint) {
  PixelBox box = footprint(texture, map, picture);
  if (window != nullptr) box = intersection(box, clipped_box(window->x, window->y, window->mask.width, window->mask.height, picture));
  if (box.empty()) return;
  int dx = 0, dy = 0;
  if (whole_pixel_shift(map, dx, dy)) {
    copy_texels(picture, texture, box, dx, dy, window, tint);
  } else {
    sample_texels(picture, texture, map, box, window, tint);
  }
}

}  // namespace host::render
