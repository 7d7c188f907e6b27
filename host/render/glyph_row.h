// A string's glyphs as they lie on the picture: where each glyph's coverage
// falls on the pixels of the string's box, worked out once for a text in its
// lighting and laid from then on without laying the text out again,
// however often the string is painted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/image.h"
#include "host/render/paint.h"
#include "host/render/pixels.h"

namespace host::render {

// The ink at every coverage a glyph pixel may have.
using Shades = std::array<Word, 256>;

class GlyphRow {
 public:
  void clear() { glyphs_.clear(); }
  bool empty() const { return glyphs_.empty(); }
  // A glyph's coverage rows, stride apart, of width × rows pixels with its
  // top-left corner on picture pixel (x, y), laid after those added before.
  // The coverage is the caller's and must outlast the row.
  void add(int x, int y, const std::uint8_t* coverage, int width, int rows, std::size_t stride);
  // Lays the glyphs in turn in the ink whose shades are given, within clip.
  void paint(Image& picture, const Shades& shades, const PixelBox& clip) const;

 private:
  struct Placed {
    PixelBox box;
    const std::uint8_t* coverage;  // of the box's top-left pixel
    std::size_t stride;
  };
  std::vector<Placed> glyphs_;
};

}  // namespace host::render
