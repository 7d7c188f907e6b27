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

struct ImageSpec {
  std::int32_t bitmap;
  Point at;
  FailureRecord* failures = nullptr;
};

constexpr StaticImage static_image(const ImageSpec& spec, std::uint32_t flags, ElementHeader** children = nullptr) {
  return {element_header(kind_static_image, spec.bitmap, spec.at, flags, children, spec.failures), nullptr, {}};
}

// A needle turns its bitmap's pivot about the element's position; point is
// the second point of the bar, which sets its length.
struct NeedleSpec {
  std::int32_t bitmap;
  Point at;
  Point pivot;
  Point point = {0, 0};
  std::uint32_t token = 0;
  ValueCallback angle = nullptr;
  std::uint32_t extra_word = 0;
};

constexpr Needle needle(const NeedleSpec& spec, std::uint32_t flags, ElementHeader** children = nullptr) {
  Needle needle{};
  needle.header = element_header(kind_needle, spec.bitmap, spec.at, flags, children, nullptr, spec.pivot);
  needle.source = token_var(spec.token);
  needle.callback = spec.angle;
  needle.point_x = spec.point.x;
  needle.point_y = spec.point.y;
  needle.extra_word = spec.extra_word;
  return needle;
}

// An icon shows frame n of its bitmap, the bitmap id plus three times n.
struct IconSpec {
  std::int32_t first_frame;
  Point at;
  ValueCallback frame;
  std::uint32_t frame_count;
  std::uint32_t token = 0;
};

constexpr Icon icon(const IconSpec& spec, std::uint32_t flags, ElementHeader** children = nullptr) {
  Icon icon{};
  icon.header = element_header(kind_icon, spec.first_frame, spec.at, flags, children);
  icon.source = token_var(spec.token);
  icon.callback = spec.frame;
  icon.frame_count = spec.frame_count;
  return icon;
}

// A drum: a strip seen through its one-cell window (the strip's id plus 3),
// moved only vertically. bounds[0] shows the strip's top cell, bounds[1] its
// bottom one.
struct DrumSpec {
  std::int32_t strip;
  Point at;
  ValueCallback position;
  double bounds[2];
  std::uint32_t token = 0;
};

constexpr MovingImage drum(const DrumSpec& spec, std::uint32_t flags, ElementHeader** children = nullptr) {
  MovingImage drum{};
  drum.header = element_header(kind_moving_image, spec.strip, spec.at, flags, children);
  drum.horizontal_callback = drum_column_value;
  drum.vertical_source = token_var(spec.token);
  drum.vertical_callback = spec.position;
  drum.vertical_bounds[0] = spec.bounds[0];
  drum.vertical_bounds[1] = spec.bounds[1];
  return drum;
}

// A sprite: a texture (the bitmap) turned about its centre and seen through
// a window (the bitmap's id plus 3) placed at the element's position.
struct SpriteSpec {
  std::int32_t texture;
  Point at;
  Point centre;
  std::uint32_t rotation_token;
  ValueCallback rotation;
  float texture_scale;  // texture pixels per window pixel
  std::int32_t integers[2] = {0, 0};
  FailureRecord* failures = nullptr;
};

constexpr Sprite sprite(const SpriteSpec& spec, std::uint32_t flags, ElementHeader** children = nullptr) {
  Sprite sprite{};
  sprite.header = element_header(kind_sprite, spec.texture, spec.at, flags, children, spec.failures, spec.centre);
  sprite.rotation = {token_var(spec.rotation_token), spec.rotation, 1.0};
  sprite.texture_scale_x = spec.texture_scale;
  sprite.texture_scale_y = spec.texture_scale;
  sprite.integers[0] = spec.integers[0];
  sprite.integers[1] = spec.integers[1];
  return sprite;
}

// How the host lays a string element's text out: centred both ways on a
// single line, in the font's normal weight and default character set.
constexpr std::uint32_t text_centred_on_one_line = 0x25;
constexpr std::uint32_t font_weight_normal = 400;
constexpr std::uint32_t character_set_default = 1;

// Colours are 0x00BBGGRR.
struct TextSpec {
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

constexpr StringElement text(const TextSpec& spec, std::uint32_t flags, ElementHeader** children = nullptr) {
  StringElement text{};
  text.header = element_header(kind_string, no_bitmap, spec.at, flags, children, spec.failures);
  for (int i = 0; i < 3; ++i) {
    text.sources[i] = token_var(spec.tokens[i]);
    text.callbacks[i] = spec.callbacks[i];
    text.colours[i] = spec.colours[i];
  }
  text.string_callback = spec.write;
  text.box_width = static_cast<std::uint32_t>(spec.box.x);
  text.box_height = static_cast<std::uint32_t>(spec.box.y);
  for (unsigned i = 0; spec.font[i] != '\0' && i + 1 < sizeof text.font_face; ++i) text.font_face[i] = spec.font[i];
  text.font_weight = font_weight_normal;
  text.character_set = character_set_default;
  text.text_format = text_centred_on_one_line;
  text.max_string_length = spec.max_length;
  return text;
}

}  // namespace frame
