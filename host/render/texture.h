// An element bitmap made ready for drawing: premultiplied, with pure black
// turned transparent (the host's rule for every element but a background),
// and a transparent border one texel wide, so that the four texels of a
// bilinear sample never need a bounds check.
#pragma once

#include <cmath>
#include <cstddef>
#include <map>
#include <vector>

#include "host/image.h"

namespace host::render {

class Texture {
 public:
  explicit Texture(const Image& bitmap);

  int width() const { return width_; }
  int height() const { return height_; }

  // Texel (x, y) of the bitmap; the border lies at -1 and at width, height.
  const Rgba& texel(int x, int y) const {
    return texels_[std::size_t(y + 1) * std::size_t(stride_) + std::size_t(x + 1)];
  }

  // Whether a sample at texel coordinates (u, v), texel centres at whole
  // numbers, has any of the bitmap in it. False for NaN.
  bool reaches(double u, double v) const { return u > -1 && u < width_ && v > -1 && v < height_; }

  // Bilinear sample at (u, v), which must reach the bitmap.
  Rgba sample(double u, double v) const {
    const double left = std::floor(u), top = std::floor(v);
    const std::uint32_t right_weight = std::uint32_t((u - left) * 256.0);
    const std::uint32_t bottom_weight = std::uint32_t((v - top) * 256.0);
    const Rgba* upper = &texel(int(left), int(top));
    const Rgba* lower = upper + stride_;
    const auto mix = [&](std::uint8_t Rgba::*channel) {
      const std::uint32_t above = upper[0].*channel * (256 - right_weight) + upper[1].*channel * right_weight;
      const std::uint32_t below = lower[0].*channel * (256 - right_weight) + lower[1].*channel * right_weight;
      return std::uint8_t((above * (256 - bottom_weight) + below * bottom_weight + 32768) >> 16);
    };
    return {mix(&Rgba::r), mix(&Rgba::g), mix(&Rgba::b), mix(&Rgba::a)};
  }

 private:
  int width_, height_, stride_;
  std::vector<Rgba> texels_;
};

// The textures made from one installation of a gauge's bitmaps, each made
// the first time it is drawn.
class TextureCache {
 public:
  const Texture& of(const Image& bitmap) { return made_.try_emplace(&bitmap, bitmap).first->second; }
  void clear() { made_.clear(); }

 private:
  std::map<const Image*, Texture> made_;
};

}  // namespace host::render
