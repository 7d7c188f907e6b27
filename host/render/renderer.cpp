#include "host/render/renderer.h"

#include <algorithm>

#include "host/render/element_drawing.h"

namespace host::render {

PixelRenderer::PixelRenderer() : PixelRenderer(system_text_painter()) {}

PixelRenderer::PixelRenderer(std::unique_ptr<TextPainter> text) : text_(std::move(text)) {}

PixelRenderer::~PixelRenderer() = default;

TextureCache& PixelRenderer::textures_for(const Gauge& gauge) {
  GaugeTextures& made = textures_[&gauge];
  // A gauge installed anew, or another gauge in the place of one unloaded.
  if (made.installation != gauge.elements().installation()) {
    made.textures.clear();
    made.installation = gauge.elements().installation();
  }
  return made.textures;
}

void PixelRenderer::plot(Gauge& gauge) {
  frame::ElementHeader* root = gauge.root();
  const ElementState* background = gauge.elements().find(root);
  Image& picture = gauge.picture();
  const int width = background != nullptr && !background->bitmaps.empty() ? background->bitmaps[0].width : 0;
  const int height = background != nullptr && !background->bitmaps.empty() ? background->bitmaps[0].height : 0;
  if (picture.width != width || picture.height != height) {
    picture = Image(width, height);
  } else {
    std::fill(picture.pixels.begin(), picture.pixels.end(), Rgba{0, 0, 0, 0});
  }

  Canvas canvas{picture, textures_for(gauge), text_.get()};
  bool opaque = false;
  walk_tree(root, [&](frame::ElementHeader* element) {
    const ElementState* state = gauge.elements().find(element);
    if (state == nullptr || (element->draw_flags & frame::draw_hidden) != 0) return;
    const bool dark = lighting_ == PanelLighting::night && (element->draw_flags & frame::draw_lit) == 0;
    const Tint tint = dark ? night_ambient : as_drawn;
    if (element == root && element->kind == frame::kind_static_image) {
      draw_background(canvas, *element, *state, tint);
      opaque = element->position_x == 0 && element->position_y == 0;
    } else {
      draw_element(canvas, *element, *state, tint);
    }
  });
  if (!opaque) unpremultiply(picture);
}

}  // namespace host::render
