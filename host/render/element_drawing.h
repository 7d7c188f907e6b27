// Drawing one element of a gauge's tree, by its kind, from what the host
// keeps for it (bitmaps, the value its callbacks returned, its text).
#pragma once

#include "frame/records.h"
#include "host/element_tree.h"
#include "host/render/pixels.h"
#include "host/render/text.h"
#include "host/render/texture.h"

namespace host::render {

struct Canvas {
  Image& picture;
  TextureCache& textures;
  TextPainter* text;  // null: text is not drawn
};

// The gauge's background: the root StaticImage, drawn opaque.
void draw_background(Canvas& canvas, const frame::ElementHeader& element, const ElementState& state, Brightness brightness);
// Any other element, pure black transparent.
void draw_element(Canvas& canvas, const frame::ElementHeader& element, const ElementState& state, Brightness brightness);

}  // namespace host::render
