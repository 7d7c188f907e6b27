// Pixel arithmetic of the renderer. While a gauge is drawn its picture holds
// premultiplied colour, so laying one pixel over another is one multiply-add
// per channel.
#pragma once

#include <cstdint>

#include "host/image.h"

namespace host::render {

// How bright an element is drawn under the panel lighting: a scale per
// channel, 256 for the colours as drawn.
struct Tint {
  std::uint16_t r = 256, g = 256, b = 256;
  bool operator==(const Tint&) const = default;
};

constexpr Tint as_drawn{};

// x / 255 rounded to nearest, for x up to 255 × 255.
constexpr std::uint32_t divide_by_255(std::uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Premultiplied colour under a tint; the coverage stays.
constexpr Rgba tinted(Rgba colour, Tint tint) {
  return {std::uint8_t((colour.r * std::uint32_t{tint.r}) >> 8), std::uint8_t((colour.g * std::uint32_t{tint.g}) >> 8),
          std::uint8_t((colour.b * std::uint32_t{tint.b}) >> 8), colour.a};
}

// Lays premultiplied src over premultiplied dst.
constexpr void lay_over(Rgba& dst, Rgba src) {
  const std::uint32_t rest = 255u - src.a;
  dst.r = std::uint8_t(src.r + divide_by_255(dst.r * rest));
  dst.g = std::uint8_t(src.g + divide_by_255(dst.g * rest));
  dst.b = std::uint8_t(src.b + divide_by_255(dst.b * rest));
  dst.a = std::uint8_t(src.a + divide_by_255(dst.a * rest));
}

// An opaque colour at a coverage of 0 to 255, premultiplied.
constexpr Rgba covered(Rgba colour, std::uint32_t coverage) {
  return {std::uint8_t(divide_by_255(colour.r * coverage)), std::uint8_t(divide_by_255(colour.g * coverage)),
          std::uint8_t(divide_by_255(colour.b * coverage)), std::uint8_t(coverage)};
}

// Straight colour back from premultiplied, for a picture that is not opaque
// everywhere.
void unpremultiply(Image& picture);

}  // namespace host::render
