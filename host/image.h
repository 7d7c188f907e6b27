// Pixels as the host keeps them: rows top to bottom, 8-bit RGBA.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace host {

struct Rgba {
  std::uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;

  Image() = default;
  Image(int w, int h, Rgba fill = {0, 0, 0, 0}) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), fill) {}
  Rgba& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
  const Rgba& at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Decodes a device-independent bitmap as a module's resources hold it (info
// header, palette, pixel rows) with 8, 24 or 32 bits per pixel. Throws
// HostError naming what is wrong when the data is not such a bitmap.
Image decode_dib(std::span<const std::uint8_t> dib);

}  // namespace host
