// An element bitmap made ready for drawing: premultiplied, with pure black
// turned transparent (the host's rule for every element but a background),
// and a transparent border one texel wide, so that the four texels of a
// bilinear sample never need a bounds check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "host/image.h"
#include "host/render/pixels.h"

namespace host::render {

class Texture {
 public:
  explicit Texture(const Image& bitmap);

  int width() const { return width_; }
  int height() const { return height_; }

  // Texel (x, y) of the bitmap; the border lies at -1 and at width, height.
  Word texel(int x, int y) const { return *at(x, y); }

  // The texel at (x, y), with the one below it a stride further on.
  const Word* at(int x, int y) const { return &texels_[std::size_t(y + 1) * std::size_t(stride_) + std::size_t(x + 1)]; }
  std::size_t stride() const { return std::size_t(stride_); }

 private:
  int width_, height_, stride_;
  std::vector<Word> texels_;
};

// Where a window bitmap lets its element show: its pixels that are not pure
// black.
class Opening {
 public:
  explicit Opening(const Image& window);

  int width() const { return width_; }
  int height() const { return height_; }
  bool shows(int x, int y) const { return row(y)[x] != 0; }
  const std::uint8_t* row(int y) const { return &shows_[std::size_t(y) * std::size_t(width_)]; }

 private:
  int width_, height_;
  std::vector<std::uint8_t> shows_;
};

// What is made from one installation of a gauge's bitmaps, each the first
// time it is drawn.
class TextureCache {
 public:
  const Texture& texture(const Image& bitmap) { return textures_.try_emplace(&bitmap, bitmap).first->second; }
  const Opening& opening(const Image& window) { return openings_.try_emplace(&window, window).first->second; }
  void clear() {
    textures_.clear();
    openings_.clear();
  }

 private:
  std::map<const Image*, Texture> textures_;
  std::map<const Image*, Opening> openings_;
};

}  // namespace host::render
