// Builders for every kind of element record, and the one way elements are
// linked into a chain or a tree. All constexpr, so each record stays static,
// writable data that is complete before the host ever sees it.
#pragma once

#include <cstdint>

#include "frame/callbacks.h"
#include "frame/declare.h"
#include "frame/exports.h"

namespace frame {

// The children array of an element: the listed elements in drawing order,
// then the null that ends it. An element is declared after its children,
// so a chain reads from its end and a parent follows its children.
template <auto&... elements>
inline ElementHeader* children[] = {&elements.header..., nullptr};

constexpr std::int32_t no_bitmap = -1;

constexpr ElementHeader element_header(ElementKind kind, std::int32_t bitmap, Point position, std::uint32_t flags,
                                       ElementHeader** children = nullptr, FailureRecord* failures = nullptr,
                                       Point offset = {0, 0}) {
  ElementHeader header{};
  header.kind = kind;
  header.bitmap_id = bitmap;
  header.position_x = position.x;
  header.position_y = position.y;
  header.offset_x = offset.x;
  header.offset_y = offset.y;
  header.gauge = &gauge_header;
  header.children = children;
  header.failures = failures;
  header.draw_flags = flags;
  return header;
}

struct ImageFields {
  std::int32_t bitmap;
  Point at;
  FailureRecord* failures = nullptr;
};

constexpr StaticImage static_image(const ImageFields& fields, std::uint32_t flags, ElementHeader** children = nullptr) {
  return {element_header(kind_static_image, fields.bitmap, fields.at, flags, children, fields.failures), nullptr, {}};
}

// A needle turns its bitmap's pivot about the element's position; point is
// the second point of the bar, which sets its length.
struct NeedleFields {
  std::int32_t bitmap;
  Point at;
  Point pivot;
  Point point = {0, 0};
  std::uint32_t token = 0;
  ValueCallback angle = nullptr;
  std::uint32_t extra_word = 0;
};

constexpr Needle needle(const NeedleFields& fields, std::uint32_t flags, ElementHeader** children = nullptr) {
  Needle needle{};
  needle.header = element_header(kind_needle, fields.bitmap, fields.at, flags, children, nullptr, fields.pivot);
  needle.source = token_var(fields.token);
  needle.callback = fields.angle;
  needle.point_x = fields.point.x;
  needle.point_y = fields.point.y;
  needle.extra_word = fields.extra_word;
  return needle;
}

// An icon shows frame n of its bitmap, the bitmap id plus three times n.
struct IconFields {
  std::int32_t first_frame;
  Point at;
  ValueCallback frame;
  std::uint32_t frame_count;
  std::uint32_t token = 0;
};

constexpr Icon icon(const IconFields& fields, std::uint32_t flags, ElementHeader** children = nullptr) {
  Icon icon{};
  icon.header = element_header(kind_icon, fields.first_frame, fields.at, flags, children);
  icon.source = token_var(fields.token);
  icon.callback = fields.frame;
  icon.frame_count = fields.frame_count;
  return icon;
}

// A drum: a strip seen through its one-cell window (the strip's id plus 3),
// moved only vertically. bounds[0] shows the strip's top cell, bounds[1] its
// bottom one.
struct DrumFields {
  std::int32_t strip;
  Point at;
  ValueCallback position;
  double bounds[2];
  std::uint32_t token = 0;
};

constexpr MovingImage drum(const DrumFields& fields, std::uint32_t flags, ElementHeader** children = nullptr) {
  MovingImage drum{};
  drum.header = element_header(kind_moving_image, fields.strip, fields.at, flags, children);
  drum.horizontal_callback = drum_column_value;
  drum.vertical_source = token_var(fields.token);
  drum.vertical_callback = fields.position;
  drum.vertical_bounds[0] = fields.bounds[0];
  drum.vertical_bounds[1] = fields.bounds[1];
  return drum;
}

// A sprite: a texture (the bitmap) turned about its centre and seen through
// a window (the bitmap's id plus 3) placed at the element's position.
struct SpriteFields {
  std::int32_t texture;
  Point at;
  Point centre;
  std::uint32_t rotation_token;
  ValueCallback rotation;
  float texture_scale;  // texture pixels per window pixel
  std::int32_t integers[2] = {0, 0};
  FailureRecord* failures = nullptr;
};

constexpr Sprite sprite(const SpriteFields& fields, std::uint32_t flags, ElementHeader** children = nullptr) {
  Sprite sprite{};
  sprite.header =
      element_header(kind_sprite, fields.texture, fields.at, flags, children, fields.failures, fields.centre);
  sprite.rotation = {token_var(fields.rotation_token), fields.rotation, 1.0};
  sprite.texture_scale_x = fields.texture_scale;
  sprite.texture_scale_y = fields.texture_scale;
  sprite.integers[0] = fields.integers[0];
  sprite.integers[1] = fields.integers[1];
  return sprite;
}

// How the host lays a string element's text out: centred both ways on a
// single line, in the font's normal weight and default character set.
constexpr std::uint32_t text_centred_on_one_line = 0x25;
constexpr std::uint32_t font_weight_normal = 400;
constexpr std::uint32_t character_set_default = 1;

// Colours are 0x00BBGGRR.
struct TextFields {
  Point at;
  std::uint32_t tokens[3];
  ValueCallback callbacks[3];
  StringCallback write;
  Point box;                 // width and height
  std::uint32_t colours[3];  // text, background, highlight
  const char* font;          // at most 31 characters
  std::uint32_t max_length;
  FailureRecord* failures = nullptr;
};

constexpr StringElement text(const TextFields& fields, std::uint32_t flags, ElementHeader** children = nullptr) {
  StringElement text{};
  text.header = element_header(kind_string, no_bitmap, fields.at, flags, children, fields.failures);
  for (int i = 0; i < 3; ++i) {
    text.sources[i] = token_var(fields.tokens[i]);
    text.callbacks[i] = fields.callbacks[i];
    text.colours[i] = fields.colours[i];
  }
  text.string_callback = fields.write;
  text.box_width = static_cast<std::uint32_t>(fields.box.x);
  text.box_height = static_cast<std::uint32_t>(fields.box.y);
  for (unsigned i = 0; fields.font[i] != '\0' && i + 1 < sizeof text.font_face; ++i) text.font_face[i] = fields.font[i];
  text.font_weight = font_weight_normal;
  text.character_set = character_set_default;
  text.text_format = text_centred_on_one_line;
  text.max_string_length = fields.max_length;
  return text;
}

}  // namespace frame
