#include "host/render/texture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace host::render {
namespace {

bool pure_black(const Rgba& pixel) { return pixel.r == 0 && pixel.g == 0 && pixel.b == 0; }

// The longest run of a row's entries that pass.
template <typename Passes>
Run longest_run(int width, Passes passes) {
  Run longest, current;
  for (int x = 0; x <= width; ++x) {
    if (x < width && passes(x)) {
      if (current.length() == 0) current.from = x;
      current.to = x + 1;
      continue;
    }
    if (current.length() > longest.length()) longest = current;
    current = {};
  }
  return longest;
}

// The texels about the middle that are all one, as far out as no other
// texel (the clear border included) comes nearer.
Texture::PlainDisk plain_middle_of(const Texture& texture) {
  Texture::PlainDisk disk;
  disk.x = (texture.width() - 1) / 2.0;
  disk.y = (texture.height() - 1) / 2.0;
  disk.texel = texture.texel(int(disk.x), int(disk.y));
  double nearest = HUGE_VAL;  // squared distance of the nearest other texel
  for (int y = -1; y <= texture.height(); ++y) {
    const double dy = y - disk.y;
    for (int x = -1; x <= texture.width(); ++x) {
      if (texture.texel(x, y) == disk.texel) continue;
      const double dx = x - disk.x;
      nearest = std::min(nearest, dx * dx + dy * dy);
    }
  }
  // A sample's four texels lie within a diagonal of a texel of it; a little
  // more is kept back for the fixed-point steps' drift along a row.
  disk.radius = std::max(0.0, std::sqrt(nearest) - std::numbers::sqrt2 - 1.0 / 64);
  return disk;
}

}  // namespace

Texture::Texture(const Image& bitmap)
    : width_(bitmap.width),
      height_(bitmap.height),
      stride_(bitmap.width + 2),
      left_(bitmap.width),
      top_(bitmap.height),
      texels_(std::size_t(bitmap.width + 2) * std::size_t(bitmap.height + 2), 0),
      opaque_(std::size_t(bitmap.height)) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Rgba& pixel = bitmap.at(x, y);
      const Word colour = word_of(pixel) & 0x00FFFFFF;
      const Word texel = pure_black(pixel) ? 0 : covered(colour, pixel.a);
      texels_[std::size_t(y + 1) * std::size_t(stride_) + std::size_t(x + 1)] = texel;
      if (texel == 0) continue;
      left_ = std::min(left_, x);
      right_ = std::max(right_, x + 1);
      top_ = std::min(top_, y);
      bottom_ = std::max(bottom_, y + 1);
    }
    const Word* row = at(0, y);
    opaque_[std::size_t(y)] = longest_run(width_, [row](int x) { return coverage_of(row[x]) == 255; });
  }
  if (right_ == 0) left_ = top_ = 0;
  plain_middle_ = plain_middle_of(*this);
}

Opening::Opening(const Image& window)
    : width_(window.width),
      height_(window.height),
      shows_(std::size_t(window.width) * std::size_t(window.height)),
      showing_(std::size_t(window.height)),
      spans_(std::size_t(window.height)) {
  for (std::size_t i = 0; i < shows_.size(); ++i) shows_[i] = pure_black(window.pixels[i]) ? 0 : 1;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* shows = row(y);
    showing_[std::size_t(y)] = longest_run(width_, [shows](int x) { return shows[x] != 0; });
    Run& span = spans_[std::size_t(y)];
    for (int x = 0; x < width_; ++x) {
      if (shows[x] == 0) continue;
      if (span.length() == 0) span.from = x;
      span.to = x + 1;
    }
  }
}

}  // namespace host::render
