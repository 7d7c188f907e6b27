/*
 * Turns an element and its kept state into an ElementPaint, works out which pixels of the picture
 * that paint can touch, and draws it inside a clip box. plan_element comes first: it resets the
 * paint and picks a planner by the element's kind, and element_reach and paint_element then follow
 * the way the planner chose. A paint holds pointers into the element, the kept state and the
 * canvas's textures, so these must stay in place until it has been measured and painted.
 */
#include "host/render/element_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/render/turn.h"

namespace host::render {
namespace {

// Where ElementState::bitmaps holds a drum's cells, a sprite's texture and
// the window either is seen through.
constexpr std::size_t strip = 0, texture_bitmap = 0, window = 1;

// A value that moves an element, or none when it is not a number.
double finite_or_zero(double value) { return std::isfinite(value) ? value : 0; }

bool has_pixels(const Image& image) { return image.width > 0 && image.height > 0; }

// The cast checks nothing: element must be the header at the start of a whole Kind record. The
// switch on element.kind in plan_element is what ensures this.
template <typename Kind>
const Kind& as(const frame::ElementHeader& element) {
  return reinterpret_cast<const Kind&>(element);
}

// Without a window the map alone carries the element's position, so x and y stay 0; with one they
// place the window's corner in the picture.
void plan_texture(Canvas& canvas, const Image& bitmap, const TexelMap& map, const Image* window_bitmap,
                  const frame::ElementHeader& element, ElementPaint& paint) {
  paint.way = ElementPaint::Way::texture;
  paint.texture = &canvas.textures.texture(bitmap);
  paint.map = map;
  if (window_bitmap != nullptr) {
    paint.opening = &canvas.textures.opening(*window_bitmap);
    paint.x = element.position_x;
    paint.y = element.position_y;
  }
}

void plan_image(Canvas& canvas, const frame::ElementHeader& element, const Image& bitmap, ElementPaint& paint) {
  // Returning here leaves the way at nothing, as plan_element set it, so an empty bitmap draws
  // nothing.
  if (!has_pixels(bitmap)) return;
  plan_texture(canvas, bitmap, placed_at(element.position_x, element.position_y), nullptr, element, paint);
}

// Turned about its pivot (a pixel in the bitmap's own coordinates, which may
// lie outside it), with the pivot on the element's position; clockwise for
// growing angles.
void plan_needle(Canvas& canvas, const frame::ElementHeader& element, const ElementState& state, ElementPaint& paint) {
  // plan_element has already checked that there is a first bitmap.
  const Image& bitmap = state.bitmaps[0];
  if (!has_pixels(bitmap)) return;
  const Turn turn = turn_by(state.value);
  // Pixel centres: the pivot's lands on the position's.
  const double px = element.position_x + 0.5, py = element.position_y + 0.5;
  const double pivot_x = element.offset_x + 0.5, pivot_y = element.offset_y + 0.5;
  // The map goes from picture to texels, so it holds the inverse turn. With cosine 1, sine 0,
  // position_x 100 and offset_x 10, the constant is 10.5 - 100.5 = -90, and the pixel centre at
  // 100.5 reads texel coordinate 10.5, the pivot's centre.
  const TexelMap map = {turn.cos,
                        turn.sin,
                        -turn.sin,
                        turn.cos,
                        pivot_x - (turn.cos * px + turn.sin * py),
                        pivot_y - (-turn.sin * px + turn.cos * py)};
  plan_texture(canvas, bitmap, map, nullptr, element, paint);
}

void plan_icon(Canvas& canvas, const frame::ElementHeader& element, const ElementState& state, ElementPaint& paint) {
  // Checked before icon_frame, which is given the number of bitmaps to choose an index from.
  if (state.bitmaps.empty()) return;
  plan_image(canvas, element, state.bitmaps[icon_frame(state.value, state.bitmaps.size())], paint);
}

// The strip seen through its window, one cell high, at the element's
// position.
void plan_drum(Canvas& canvas, const frame::ElementHeader& element, const ElementState& state, ElementPaint& paint) {
  const Image& cells = state.bitmaps[strip];
  const Image& opening = state.bitmaps[window];
  if (!has_pixels(cells) || !has_pixels(opening)) return;
  const auto& drum = as<frame::MovingImage>(element);
  double bounds[2];
  // Copied as bytes, so the record's field need not be aligned as doubles are.
  std::memcpy(bounds, drum.vertical_bounds, sizeof bounds);
  const double offset = drum_offset(state.value, bounds, cells.height, opening.height);
  // A growing offset moves the strip up behind a fixed window: at position_y 50 and offset 30 the
  // strip's top lies at 20, and the window's top row shows the strip from its row 30 on.
  plan_texture(canvas, cells, placed_at(element.position_x, element.position_y - offset), &opening, element, paint);
}

// The texture at its texture scale (texels per window pixel) from the
// window's corner, shifted by its x and y values, turned about the centre
// (the element's offset) by the rotation value, counterclockwise as a
// compass card turns for a growing heading, and seen through its window.
void plan_sprite(Canvas& canvas, const frame::ElementHeader& element, const ElementState& state, ElementPaint& paint) {
  const Image& texture = state.bitmaps[texture_bitmap];
  const Image& opening = state.bitmaps[window];
  if (!has_pixels(texture) || !has_pixels(opening)) return;
  const auto& sprite = as<frame::Sprite>(element);
  const auto axis_scale = [](const frame::SpriteAxis& axis) {
    double scale;
    std::memcpy(&scale, &axis.scale, sizeof scale);
    return scale;
  };
  // A scale that is zero, negative, infinite or not a number counts as 1, one texel per picture
  // pixel.
  const auto texture_scale = [](float scale) { return std::isfinite(scale) && scale > 0 ? double(scale) : 1.0; };
  const double sx = texture_scale(sprite.texture_scale_x), sy = texture_scale(sprite.texture_scale_y);
  // The check is on the product, so a bad value, a bad scale or an overflow all give no shift.
  const double shift_x = finite_or_zero(state.sprite_x * axis_scale(sprite.x));
  const double shift_y = finite_or_zero(state.sprite_y * axis_scale(sprite.y));
  const Turn turn = turn_by(state.value * axis_scale(sprite.rotation));
  // Here the offset is a point of the picture, whereas plan_needle takes it as a point of the
  // bitmap.
  const double cx = element.offset_x + 0.5, cy = element.offset_y + 0.5;
  // A picture point g shows the texture point scale × (c + R(g - c) - corner
  // - shift), R the clockwise turn that undoes the card's.
  const TexelMap map = {sx * turn.cos,
                        -sx * turn.sin,
                        sy * turn.sin,
                        sy * turn.cos,
                        sx * (cx - (turn.cos * cx - turn.sin * cy) - element.position_x - shift_x),
                        sy * (cy - (turn.sin * cx + turn.cos * cy) - element.position_y - shift_y)};
  // For example, with scale 2, no turn, position_x 100 and shift_x 5, the map's constant is 2 ×
  // (-105) = -210, so picture x 110 shows texel coordinate 220 - 210 = 10.
  plan_texture(canvas, texture, map, &opening, element, paint);
}

// The string to draw comes from the key, not from the kept state; the element supplies its
// position and its box.
void plan_text(Canvas& canvas, const frame::ElementHeader& element, const PaintKey& key, ElementPaint& paint) {
  if (canvas.text == nullptr || key.text.empty()) return;
  paint.way = ElementPaint::Way::text;
  paint.string = &as<frame::StringElement>(element);
  paint.x = element.position_x;
  paint.y = element.position_y;
  paint.text = key.text;
}

}  // namespace

// kept may be null only when key.shown is false, since it is dereferenced right after that test.
void plan_element(Canvas& canvas, const frame::ElementHeader& element, const ElementState* kept, const PaintKey& key,
                  bool background, ElementPaint& paint) {
  // Every field is reset because the paint may hold an earlier plan, and the planners fill in only
  // what their way uses.
  paint.way = ElementPaint::Way::nothing;
  paint.brightness = key.brightness;
  paint.bitmap = nullptr;
  paint.texture = nullptr;
  paint.map = {};
  paint.opening = nullptr;
  paint.x = paint.y = 0;
  paint.string = nullptr;
  paint.text.clear();
  if (!key.shown) return;
  const ElementState& state = *kept;
  // Tested before the kind, so a background is drawn from its first bitmap whatever kind its
  // header gives.
  if (background) {
    if (state.bitmaps.empty() || !has_pixels(state.bitmaps[0])) return;
    paint.way = ElementPaint::Way::background;
    paint.bitmap = &state.bitmaps[0];
    paint.x = element.position_x;
    paint.y = element.position_y;
    return;
  }
  switch (element.kind) {
    case frame::kind_static_image:
      if (!state.bitmaps.empty()) plan_image(canvas, element, state.bitmaps[0], paint);
      break;
    case frame::kind_needle:
      if (!state.bitmaps.empty()) plan_needle(canvas, element, state, paint);
      break;
    case frame::kind_icon: plan_icon(canvas, element, state, paint); break;
    case frame::kind_moving_image:
      // The window is bitmap 1, so at least two bitmaps are needed before plan_drum may index
      // them; plan_sprite relies on the same test.
      if (state.bitmaps.size() > window) plan_drum(canvas, element, state, paint);
      break;
    case frame::kind_sprite:
      if (state.bitmaps.size() > window) plan_sprite(canvas, element, state, paint);
      break;
    case frame::kind_string: plan_text(canvas, element, key, paint); break;
    // An unknown kind keeps the way at nothing.
    default: break;
  }
}

// The cases must match those of paint_element: a box smaller than what is painted would leave
// pixels out for a caller that clips or redraws by it.
PixelBox element_reach(const Canvas& canvas, const ElementPaint& paint) {
  const Image& picture = canvas.picture;
  switch (paint.way) {
    case ElementPaint::Way::nothing: return {};
    case ElementPaint::Way::background:
      return clipped_box(paint.x, paint.y, paint.bitmap->width, paint.bitmap->height, picture);
    case ElementPaint::Way::texture: {
      if (paint.opening == nullptr) return texture_reach(picture, *paint.texture, paint.map, nullptr);
      const Window through{*paint.opening, paint.x, paint.y};
      return texture_reach(picture, *paint.texture, paint.map, &through);
    }
    case ElementPaint::Way::text:
      // The reach is the element's declared box, whatever the length of the text.
      return clipped_box(paint.x, paint.y, paint.string->box_width, paint.string->box_height, picture);
  }
  return {};
}

void paint_element(Canvas& canvas, const ElementPaint& paint, const PixelBox& clip) {
  switch (paint.way) {
    case ElementPaint::Way::nothing: break;
    case ElementPaint::Way::background:
      paint_background(canvas.picture, *paint.bitmap, paint.x, paint.y, paint.brightness, clip);
      break;
    case ElementPaint::Way::texture:
      if (paint.opening == nullptr) {
        paint_texture(canvas.picture, *paint.texture, paint.map, nullptr, paint.brightness, clip,
                      &canvas.textures.turned_rows(*paint.texture));
      } else {
        const Window through{*paint.opening, paint.x, paint.y};
        paint_texture(canvas.picture, *paint.texture, paint.map, &through, paint.brightness, clip,
                      &canvas.textures.turned_rows(*paint.texture));
      }
      break;
    case ElementPaint::Way::text:
      // canvas.text is not tested again: plan_text chose this way only because it was set, so it
      // must still be set when the paint is drawn.
      canvas.text->paint(canvas.picture, *paint.string, paint.text, paint.brightness, clip);
      break;
  }
}

}  // namespace host::render
