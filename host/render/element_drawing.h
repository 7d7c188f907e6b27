// Drawing one element of a gauge's tree, by its kind, from what the host
// keeps for it (bitmaps, the value its callbacks returned, its text): first
// what is to be painted and where it may reach, then the painting, clipped.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>

#include "frame/records.h"
#include "host/element_tree.h"
#include "host/render/paint.h"
#include "host/render/pixels.h"
#include "host/render/text.h"
#include "host/render/texture.h"

namespace host::render {

struct Canvas {
  Image& picture;
  TextureCache& textures;
  TextPainter* text;  // null: text is not drawn
};

// Everything that decides an element's pixels: two equal paints give the
// same pixels, so an element whose paint has not changed since the last
// frame needs no drawing.
struct ElementPaint {
  enum class Way { nothing, background, texture, text };
  Way way = Way::nothing;
  Brightness brightness = as_drawn;
  // background: the bitmap at (x, y). texture: the map, and a window
  // bitmap's opening at (x, y) when there is one.
  const Image* bitmap = nullptr;
  const Texture* texture = nullptr;
  TexelMap map{};
  const Opening* opening = nullptr;
  std::int32_t x = 0, y = 0;
  // text: the element, what its record says of the box, face and colour,
  // and the text.
  const frame::StringElement* string = nullptr;
  static constexpr std::size_t layout_bytes =
      offsetof(frame::StringElement, host_words) - offsetof(frame::StringElement, word);
  std::array<std::byte, layout_bytes> layout{};
  std::string text;

  bool operator==(const ElementPaint& other) const;
};

// What an element's paint is made from, beside the bitmaps of its
// installation: two equal sources make equal paints, so a paint need not be
// planned again while its source stays.
struct PaintSource {
  std::uint32_t kind, flags;
  std::int32_t x, y, offset_x, offset_y;
  Brightness brightness;
  std::uint64_t value, sprite_x, sprite_y;  // the doubles' bits
  std::array<std::uint64_t, 4> record;      // the kind's own fields that drawing reads

  // Field by field, as they were written: every element's source is made
  // and compared every frame.
  bool operator==(const PaintSource& other) const {
    return kind == other.kind && flags == other.flags && x == other.x && y == other.y && offset_x == other.offset_x &&
           offset_y == other.offset_y && brightness == other.brightness && value == other.value &&
           sprite_x == other.sprite_x && sprite_y == other.sprite_y &&
           ((record[0] ^ other.record[0]) | (record[1] ^ other.record[1]) | (record[2] ^ other.record[2]) |
            (record[3] ^ other.record[3])) == 0;
  }
};

// The source of an element's paint. False for text, whose paint is planned
// every time (its source is the text itself). Inline: it is made for every
// element every frame, and in a frame that changes nothing that is most of
// the renderer's work.
inline bool paint_source(const frame::ElementHeader& element, const ElementState& state, Brightness brightness,
                         PaintSource& source) {
  if (element.kind == frame::kind_string) return false;
  source.kind = element.kind;
  // Bit 31 is the host's record of a plot, not how the element looks.
  source.flags = element.draw_flags & ~frame::draw_drawn;
  source.x = element.position_x;
  source.y = element.position_y;
  source.offset_x = element.offset_x;
  source.offset_y = element.offset_y;
  source.brightness = brightness;
  std::memcpy(&source.value, &state.value, sizeof source.value);
  std::memcpy(&source.sprite_x, &state.sprite_x, sizeof source.sprite_x);
  std::memcpy(&source.sprite_y, &state.sprite_y, sizeof source.sprite_y);
  source.record = {};
  if (element.kind == frame::kind_moving_image) {
    const auto& drum = reinterpret_cast<const frame::MovingImage&>(element);
    std::memcpy(&source.record[0], &drum.vertical_bounds[0], sizeof(double));
    std::memcpy(&source.record[1], &drum.vertical_bounds[1], sizeof(double));
  } else if (element.kind == frame::kind_sprite) {
    const auto& sprite = reinterpret_cast<const frame::Sprite&>(element);
    std::memcpy(&source.record[0], &sprite.x.scale, sizeof(double));
    std::memcpy(&source.record[1], &sprite.y.scale, sizeof(double));
    std::memcpy(&source.record[2], &sprite.rotation.scale, sizeof(double));
    std::uint32_t scales[2];
    std::memcpy(&scales[0], &sprite.texture_scale_x, sizeof(float));
    std::memcpy(&scales[1], &sprite.texture_scale_y, sizeof(float));
    source.record[3] = std::uint64_t{scales[0]} << 32 | scales[1];
  }
  return true;
}

// Whether a string element would be planned to the text paint it has,
// without planning it.
bool same_text(const Canvas& canvas, const ElementPaint& paint, const frame::ElementHeader& element,
               const ElementState& state, Brightness brightness);

// An element as the picture shows it: its paint and the pixels it reaches.
struct DrawnElement {
  const frame::ElementHeader* element = nullptr;
  const ElementState* state = nullptr;  // null: not installed, drawn nowhere
  bool sourced = false;                 // source holds what paint was planned from
  PaintSource source{};
  ElementPaint paint;
  PixelBox reach;
  // Set by the last plot: whether the paint changed, and where it reached
  // before.
  bool changed = false;
  PixelBox reach_before;
};

// The paint of an element; the root StaticImage is the gauge's background,
// drawn opaque; every other element is drawn with pure black transparent.
void plan_element(Canvas& canvas, const frame::ElementHeader& element, const ElementState& state, bool background,
                  Brightness brightness, ElementPaint& paint);
// The pixels the paint may change.
PixelBox element_reach(const Canvas& canvas, const ElementPaint& paint);
void paint_element(Canvas& canvas, const ElementPaint& paint, const PixelBox& clip);

}  // namespace host::render
