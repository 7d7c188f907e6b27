#include "host/render/element_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/render/paint.h"
#include "host/render/turn.h"

namespace host::render {
namespace {

// Frame n of an icon, the cells of a drum and the window of a drum or
// sprite are all found in ElementState::bitmaps in this order.
constexpr std::size_t strip = 0, window = 1;

// A value that moves an element, or none when it is not a number.
double finite_or_zero(double value) { return std::isfinite(value) ? value : 0; }

// The frame shown for a value: its whole part clamped into the frames;
// frame 0 for NaN.
std::size_t icon_frame(double value, std::size_t frames) {
  if (!(value >= 1)) return 0;
  if (value >= double(frames - 1)) return frames - 1;
  return std::size_t(value);
}

// How far the strip is moved up behind its window: the first bound shows the
// top cell, the second the bottom one, a value linearly in between, clamped
// to the strip's ends; the top cell for NaN or equal bounds.
double drum_offset(double value, const double bounds[2], int strip_height, int cell_height) {
  if (!(bounds[0] != bounds[1])) return 0;
  const int cells = std::max(strip_height / cell_height, 1);
  const double along = (value - bounds[0]) / (bounds[1] - bounds[0]);
  if (!(along > 0)) return 0;
  return std::min(along, 1.0) * double(cells - 1) * cell_height;
}

bool has_pixels(const Image& image) { return image.width > 0 && image.height > 0; }

template <typename Kind>
const Kind& as(const frame::ElementHeader& element) {
  return reinterpret_cast<const Kind&>(element);
}

void draw_image(Canvas& canvas, const frame::ElementHeader& element, const Image& bitmap, Brightness brightness) {
  if (!has_pixels(bitmap)) return;
  paint_texture(canvas.picture, canvas.textures.texture(bitmap), placed_at(element.position_x, element.position_y),
                nullptr, brightness);
}

// Turned about its pivot (a pixel in the bitmap's own coordinates, which may
// lie outside it), with the pivot on the element's position; clockwise for
// growing angles.
void draw_needle(Canvas& canvas, const frame::ElementHeader& element, const ElementState& state, Brightness brightness) {
  const Image& bitmap = state.bitmaps[0];
  if (!has_pixels(bitmap)) return;
  const Turn turn = turn_by(state.value);
  // Pixel centres: the pivot's lands on the position's.
  const double px = element.position_x + 0.5, py = element.position_y + 0.5;
  const double pivot_x = element.offset_x + 0.5, pivot_y = element.offset_y + 0.5;
  const TexelMap map = {turn.cos,
                        turn.sin,
                        -turn.sin,
                        turn.cos,
                        pivot_x - (turn.cos * px + turn.sin * py),
                        pivot_y - (-turn.sin * px + turn.cos * py)};
  paint_texture(canvas.picture, canvas.textures.texture(bitmap), map, nullptr, brightness);
}

void draw_icon(Canvas& canvas, const frame::ElementHeader& element, const ElementState& state, Brightness brightness) {
  if (state.bitmaps.empty()) return;
  draw_image(canvas, element, state.bitmaps[icon_frame(state.value, state.bitmaps.size())], brightness);
}

// The strip seen through its window, one cell high, at the element's
// position.
void draw_drum(Canvas& canvas, const frame::ElementHeader& element, const ElementState& state, Brightness brightness) {
  const Image& cells = state.bitmaps[strip];
  const Image& opening = state.bitmaps[window];
  if (!has_pixels(cells) || !has_pixels(opening)) return;
  const auto& drum = as<frame::MovingImage>(element);
  double bounds[2];
  std::memcpy(bounds, drum.vertical_bounds, sizeof bounds);
  const double offset = drum_offset(state.value, bounds, cells.height, opening.height);
  const Window through{canvas.textures.opening(opening), element.position_x, element.position_y};
  paint_texture(canvas.picture, canvas.textures.texture(cells),
                placed_at(element.position_x, element.position_y - offset), &through, brightness);
}

// The texture at its texture scale (texels per window pixel) from the
// window's corner, shifted by its x and y values, turned about the centre
// (the element's offset) by the rotation value, counterclockwise as a
// compass card turns for a growing heading, and seen through its window.
void draw_sprite(Canvas& canvas, const frame::ElementHeader& element, const ElementState& state, Brightness brightness) {
  const Image& texture = state.bitmaps[strip];
  const Image& opening = state.bitmaps[window];
  if (!has_pixels(texture) || !has_pixels(opening)) return;
  const auto& sprite = as<frame::Sprite>(element);
  const auto axis_scale = [](const frame::SpriteAxis& axis) {
    double scale;
    std::memcpy(&scale, &axis.scale, sizeof scale);
    return scale;
  };
  const auto texture_scale = [](float scale) { return std::isfinite(scale) && scale > 0 ? double(scale) : 1.0; };
  const double sx = texture_scale(sprite.texture_scale_x), sy = texture_scale(sprite.texture_scale_y);
  const double shift_x = finite_or_zero(state.sprite_x * axis_scale(sprite.x));
  const double shift_y = finite_or_zero(state.sprite_y * axis_scale(sprite.y));
  const Turn turn = turn_by(state.value * axis_scale(sprite.rotation));
  const double cx = element.offset_x + 0.5, cy = element.offset_y + 0.5;
  // A picture point g shows the texture point scale × (c + R(g - c) - corner
  // - shift), R the clockwise turn that undoes the card's.
  const TexelMap map = {sx * turn.cos,
                        -sx * turn.sin,
                        sy * turn.sin,
                        sy * turn.cos,
                        sx * (cx - (turn.cos * cx - turn.sin * cy) - element.position_x - shift_x),
                        sy * (cy - (turn.sin * cx + turn.cos * cy) - element.position_y - shift_y)};
  const Window through{canvas.textures.opening(opening), element.position_x, element.position_y};
  paint_texture(canvas.picture, canvas.textures.texture(texture), map, &through, brightness);
}

void draw_text(Canvas& canvas, const frame::ElementHeader& element, const ElementState& state, Brightness brightness) {
  if (canvas.text == nullptr || state.text.empty()) return;
  const std::string_view text(state.text.data(), strnlen(state.text.data(), state.text.size()));
  canvas.text->paint(canvas.picture, as<frame::StringElement>(element), text, brightness);
}

}  // namespace

void draw_background(Canvas& canvas, const frame::ElementHeader& element, const ElementState& state, Brightness brightness) {
  if (state.bitmaps.empty() || !has_pixels(state.bitmaps[0])) return;
  paint_background(canvas.picture, state.bitmaps[0], element.position_x, element.position_y, brightness);
}

void draw_element(Canvas& canvas, const frame::ElementHeader& element, const ElementState& state, Brightness brightness) {
  switch (element.kind) {
    case frame::kind_static_image:
      if (!state.bitmaps.empty()) draw_image(canvas, element, state.bitmaps[0], brightness);
      break;
    case frame::kind_needle:
      if (!state.bitmaps.empty()) draw_needle(canvas, element, state, brightness);
      break;
    case frame::kind_icon: draw_icon(canvas, element, state, brightness); break;
    case frame::kind_moving_image:
      if (state.bitmaps.size() > window) draw_drum(canvas, element, state, brightness);
      break;
    case frame::kind_sprite:
      if (state.bitmaps.size() > window) draw_sprite(canvas, element, state, brightness);
      break;
    case frame::kind_string: draw_text(canvas, element, state, brightness); break;
    default: break;
  }
}

}  // namespace host::render
