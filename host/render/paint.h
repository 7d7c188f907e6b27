// The two ways the renderer puts a bitmap on a gauge's picture: a background
// copied as it is, and an element's texture mapped, sampled and laid over
// what is already there.
#pragma once

#include <cstdint>

#include "host/image.h"
#include "host/render/pixels.h"
#include "host/render/texture.h"

namespace host::render {

// Pixels [left, right) × [top, bottom) of a picture.
struct PixelBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return left >= right || top >= bottom; }
};

// The pixels of a picture of that size that a w × h rectangle at (x, y) covers.
PixelBox clipped_box(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, const Image& picture);
// The whole picture.
inline PixelBox whole(const Image& picture) { return {0, 0, picture.width, picture.height}; }
PixelBox intersection(const PixelBox& a, const PixelBox& b);

// Where a point of the picture finds its texel: source = linear map of the
// picture point, plus offset. Both in continuous coordinates, where pixel i
// spans [i, i + 1).
struct TexelMap {
  double xx, xy, yx, yy;
  double ox, oy;
};

// A texel map that shifts the texture's top-left corner to (x, y), one
// texel to a pixel. x and y may be fractional (a drum between two cells).
constexpr TexelMap placed_at(double x, double y) { return {1, 0, 0, 1, -x, -y}; }

// The pixels of the picture where an element may show: the opening of its
// window bitmap, placed with its top-left corner at (x, y).
struct Window {
  const Opening& opening;
  std::int32_t x, y;

  bool shows(int px, int py) const { return opening.shows(px - x, py - y); }
  // Whether each pixel of a picture row shows, from picture column px on.
  const std::uint8_t* row(int px, int py) const { return opening.row(py - y) + (px - x); }
};

// Every painting step below changes only the pixels inside its clip, and
// gives each of them the value it would have had unclipped: so a part of a
// picture can be painted again, element by element, exactly as before.

// Copies a background bitmap with its top-left corner at (x, y), every
// pixel opaque, black too.
void paint_background(Image& picture, const Image& bitmap, std::int32_t x, std::int32_t y, Brightness brightness,
                      const PixelBox& clip);

// The pixels that paint_texture may change: none for a map that does not
// put the texture anywhere on the picture (a degenerate or non-finite one,
// or one far off), or a texture clear throughout.
PixelBox texture_reach(const Image& picture, const Texture& texture, const TexelMap& map, const Window* window);

// Lays the texture over the picture where the map puts it (and the window,
// when there is one, lets it show), bilinearly sampled. A map that is a
// whole-pixel shift copies texels exactly. kept, when given, keeps the
// rows' setting up from one paint of the texture to the next while the map
// and the window stay.
void paint_texture(Image& picture, const Texture& texture, const TexelMap& map, const Window* window,
                   Brightness brightness, const PixelBox& clip, TurnedRows* kept = nullptr);

}  // namespace host::render
