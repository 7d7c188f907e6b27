// Drawing one element of a gauge's tree, by its kind, from what the host
// keeps for it (bitmaps, the value its callbacks returned, its text): first
// what is to be painted and where it may reach, then the painting, clipped.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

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

// What is painted for an element, and where: what painting it reads.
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
  // text: the element, whose record gives the box, face and colour, and the
  // text.
  const frame::StringElement* string = nullptr;
  std::string text;
};

// The frame an icon shows for a value: its whole part clamped into the
// frames; frame 0 for NaN.
inline std::size_t icon_frame(double value, std::size_t frames) {
  if (!(value >= 1) || frames == 0) return 0;
  if (value >= double(frames - 1)) return frames - 1;
  return std::size_t(value);
}

// How far a drum's strip is moved up behind its window: the first bound
// shows the top cell, the second the bottom one, a value linearly in
// between, clamped to the strip's ends; the top cell for NaN or equal
// bounds.
inline double drum_offset(double value, const double bounds[2], int strip_height, int cell_height) {
  if (!(bounds[0] != bounds[1]) || cell_height <= 0) return 0;
  const int cells = std::max(strip_height / cell_height, 1);
  const double along = (value - bounds[0]) / (bounds[1] - bounds[0]);
  if (!(along > 0)) return 0;
  return std::min(along, 1.0) * double(cells - 1) * cell_height;
}

// Everything that decides an element's paint, beside the bitmaps of its
// installation: two equal keys give equal paints, so an element whose key
// has not changed since its last plot is neither planned nor drawn again.
// Which fields hold anything goes by the kind: an element not shown paints
// nothing; a string element is its box, face, colour and text; any other
// kind its place and what of its values and record its kind's drawing
// reads, as that drawing takes them (an icon its frame, a drum its strip's
// offset), so that a value that moves nothing changes no key.
struct PaintKey {
  bool shown = false;  // installed and not hidden
  std::uint32_t kind = 0;
  Brightness brightness = as_drawn;
  std::int32_t x = 0, y = 0;
  // Not a string. A needle and a sprite turn about the offset.
  std::int32_t offset_x = 0, offset_y = 0;
  // The bits of: a needle's angle, an icon's frame, a drum's offset, a
  // sprite's rotation value and its x and y values.
  std::uint64_t value = 0, sprite_x = 0, sprite_y = 0;
  std::array<std::uint64_t, 4> record{};  // a sprite's scales
  // A string: what its record says of the box, face and colour, and the
  // text.
  static constexpr std::size_t layout_bytes =
      offsetof(frame::StringElement, host_words) - offsetof(frame::StringElement, word);
  std::array<std::byte, layout_bytes> layout{};
  std::string text;

  // Field by field, as they were written: every element's key is compared
  // every frame.
  bool operator==(const PaintKey& other) const {
    if (shown != other.shown) return false;
    if (!shown) return true;
    if (kind != other.kind || brightness != other.brightness || x != other.x || y != other.y) return false;
    if (kind == frame::kind_string) {
      // memcmp: std::array's == goes byte by byte.
      return std::memcmp(layout.data(), other.layout.data(), layout_bytes) == 0 && text == other.text;
    }
    return offset_x == other.offset_x && offset_y == other.offset_y && value == other.value &&
           sprite_x == other.sprite_x && sprite_y == other.sprite_y &&
           ((record[0] ^ other.record[0]) | (record[1] ^ other.record[1]) | (record[2] ^ other.record[2]) |
            (record[3] ^ other.record[3])) == 0;
  }
};

// The element's key as it is now, drawn at that brightness; state null: not
// installed. Only what the kind's key holds is written. Inline: it is made
// for every element every frame, and in a frame that changes nothing that
// is most of the renderer's work.
inline void make_paint_key(const frame::ElementHeader& element, const ElementState* state, Brightness brightness,
                           PaintKey& key) {
  key.shown = state != nullptr && (element.draw_flags & frame::draw_hidden) == 0;
  if (!key.shown) return;
  key.kind = element.kind;
  key.brightness = brightness;
  key.x = element.position_x;
  key.y = element.position_y;
  if (element.kind == frame::kind_string) {
    const auto& string = reinterpret_cast<const frame::StringElement&>(element);
    std::memcpy(key.layout.data(), &string.word, key.layout.size());
    const std::vector<char>& text = state->text;
    key.text.assign(text.data(), text.empty() ? 0 : strnlen(text.data(), text.size()));
    return;
  }
  key.offset_x = key.offset_y = 0;
  key.value = key.sprite_x = key.sprite_y = 0;
  key.record = {};
  switch (element.kind) {
    case frame::kind_needle:
      key.offset_x = element.offset_x;
      key.offset_y = element.offset_y;
      std::memcpy(&key.value, &state->value, sizeof key.value);
      break;
    case frame::kind_icon: key.value = icon_frame(state->value, state->bitmaps.size()); break;
    case frame::kind_moving_image:
      if (state->bitmaps.size() > 1) {
        const auto& drum = reinterpret_cast<const frame::MovingImage&>(element);
        double bounds[2];
        std::memcpy(bounds, drum.vertical_bounds, sizeof bounds);
        const double offset = drum_offset(state->value, bounds, state->bitmaps[0].height, state->bitmaps[1].height);
        std::memcpy(&key.value, &offset, sizeof key.value);
      }
      break;
    case frame::kind_sprite: {
      key.offset_x = element.offset_x;
      key.offset_y = element.offset_y;
      std::memcpy(&key.value, &state->value, sizeof key.value);
      std::memcpy(&key.sprite_x, &state->sprite_x, sizeof key.sprite_x);
      std::memcpy(&key.sprite_y, &state->sprite_y, sizeof key.sprite_y);
      const auto& sprite = reinterpret_cast<const frame::Sprite&>(element);
      std::memcpy(&key.record[0], &sprite.x.scale, sizeof(double));
      std::memcpy(&key.record[1], &sprite.y.scale, sizeof(double));
      std::memcpy(&key.record[2], &sprite.rotation.scale, sizeof(double));
      std::uint32_t scales[2];
      std::memcpy(&scales[0], &sprite.texture_scale_x, sizeof(float));
      std::memcpy(&scales[1], &sprite.texture_scale_y, sizeof(float));
      key.record[3] = std::uint64_t{scales[0]} << 32 | scales[1];
      break;
    }
    default: break;  // a static image, or a kind drawn as nothing: its place alone
  }
}

// An element as the picture shows it: its key, its paint and the pixels it
// reaches.
struct DrawnElement {
  const frame::ElementHeader* element = nullptr;
  const ElementState* state = nullptr;  // null: not installed, drawn nowhere
  PaintKey key;
  ElementPaint paint;
  PixelBox reach;
  // Set by the last plot: whether the paint changed, and where it reached
  // before.
  bool changed = false;
  PixelBox reach_before;
};

// The paint of an element, from what the host keeps for it (null: not
// installed) and the key just made for it; the root StaticImage is the
// gauge's background, drawn opaque; every other element is drawn with pure
// black transparent.
void plan_element(Canvas& canvas, const frame::ElementHeader& element, const ElementState* kept, const PaintKey& key,
                  bool background, ElementPaint& paint);
// The pixels the paint may change.
PixelBox element_reach(const Canvas& canvas, const ElementPaint& paint);
void paint_element(Canvas& canvas, const ElementPaint& paint, const PixelBox& clip);

}  // namespace host::render
