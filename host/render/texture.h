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
#include "host/render/turned_rows.h"

namespace host::render {

// Columns [from, to) of one row of a bitmap.
struct Run {
  int from = 0, to = 0;
  int length() const { return to - from; }
};

class Texture {
 public:
  explicit Texture(const Image& bitmap);

  int width() const { return width_; }
  int height() const { return height_; }

  // Texel (x, y) of the bitmap; the border lies at -1 and at width, height.
  Word texel(int x, int y) const { return *at(x, y); }

  // The texel at (x, y), with the one below it a stride further on.
  const Word* at(int x, int y) const {
    return &texels_[std::size_t(y + 1) * std::size_t(stride_) + std::size_t(x + 1)];
  }
  std::size_t stride() const { return std::size_t(stride_); }

  // The texels [left, right) × [top, bottom) that are not transparent: a
  // needle's bitmap is mostly clear margin, and nothing outside this box
  // needs sampling. Empty (all zero) for a bitmap that is clear throughout.
  int left() const { return left_; }
  int top() const { return top_; }
  int right() const { return right_; }
  int bottom() const { return bottom_; }
  bool clear() const { return left_ >= right_; }
  // The longest run of opaque texels in row y: copied, not blended.
  Run opaque(int y) const { return opaque_[std::size_t(y)]; }

  // A disk about the bitmap's middle, in texel coordinates (texel centres
  // at whole numbers), within which a sample reads four texels that are
  // all the one texel: a card's plain centre, the same however it turns.
  // Radius 0 where the middle is not plain.
  struct PlainDisk {
    double x = 0, y = 0, radius = 0;
    Word texel = 0;
  };
  const PlainDisk& plain_middle() const { return plain_middle_; }

 private:
  int width_, height_, stride_;
  int left_, top_, right_ = 0, bottom_ = 0;
  std::vector<Word> texels_;
  std::vector<Run> opaque_;
  PlainDisk plain_middle_;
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
  // The longest run of row y that shows.
  Run showing(int y) const { return showing_[std::size_t(y)]; }
  // From the first pixel of row y that shows to the last: nothing outside
  // it does.
  Run span(int y) const { return spans_[std::size_t(y)]; }

 private:
  int width_, height_;
  std::vector<std::uint8_t> shows_;
  std::vector<Run> showing_;
  std::vector<Run> spans_;
};

// What is made from one installation of a gauge's bitmaps, each the first
// time it is drawn, and the rows each texture was last turned to.
class TextureCache {
 public:
  const Texture& texture(const Image& bitmap) { return textures_.try_emplace(&bitmap, bitmap).first->second; }
  const Opening& opening(const Image& window) { return openings_.try_emplace(&window, window).first->second; }
  TurnedRows& turned_rows(const Texture& texture) { return turned_rows_[&texture]; }
  void clear() {
    textures_.clear();
    openings_.clear();
    turned_rows_.clear();
  }

 private:
  std::map<const Image*, Texture> textures_;
  std::map<const Image*, Opening> openings_;
  std::map<const Texture*, TurnedRows> turned_rows_;
};

}  // namespace host::render
