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
  if (root == nullptr) {
    gauge.picture() = Image();
    return;
  }
  const ElementState* background = gauge.elements().find(root);
  Image& picture = gauge.picture();
  const int width = background != nullptr && !background->bitmaps.empty() ? background->bitmaps[0].width : 0;
  const int height = background != nullptr && !background->bitmaps.empty() ? background->bitmaps[0].height : 0;
  // A background shown at the corner covers the whole picture.
  const bool covered = root->kind == frame::kind_static_image && (root->draw_flags & frame::draw_hidden) == 0 &&
                       root->position_x == 0 && root->position_y == 0;
  if (picture.width != width || picture.height != height) {
    picture = Image(width, height);
  } else if (!covered) {
    std::fill(picture.pixels.begin(), picture.pixels.end(), Rgba{0, 0, 0, 0});
  }

  Canvas canvas{picture, textures_for(gauge), text_.get()};
  walk_tree(root, [&](frame::ElementHeader* element) {
    const ElementState* state = gauge.elements().find(element);
    if (state == nullptr || (element->draw_flags & frame::draw_hidden) != 0) return;
    const bool dark = lighting_ == PanelLighting::night && (element->draw_flags & frame::draw_lit) == 0;
    const Brightness brightness = dark ? night_brightness : as_drawn;
    if (element == root && element->kind == frame::kind_static_image) {
      draw_background(canvas, *element, *state, brightness);
    } else {
      draw_element(canvas, *element, *state, brightness);
    }
  });
  if (!covered) unpremultiply(picture);
}

}  // namespace host::render
