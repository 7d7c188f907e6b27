#include "tools/panel_picture.h"

#include <algorithm>

#include "host/render/pixels.h"

namespace tools {
namespace {

using host::render::covered;
using host::render::over;
using host::render::store;
using host::render::word_of;

constexpr int margin = 12;
constexpr host::Rgba panel_grey = {38, 40, 43, 255};

}  // namespace

host::Image panel_picture(const std::vector<const host::Image*>& pictures) {
  int width = margin, height = 0;
  for (const host::Image* picture : pictures) {
    width += picture->width + margin;
    height = std::max(height, picture->height);
  }
  host::Image panel(width, height + 2 * margin, panel_grey);
  int left = margin;
  for (const host::Image* picture : pictures) {
    const int top = margin + (height - picture->height) / 2;
    for (int y = 0; y < picture->height; ++y) {
      for (int x = 0; x < picture->width; ++x) {
        const host::Rgba& pixel = picture->at(x, y);
        host::Rgba& under = panel.at(left + x, top + y);
        store(under, over(word_of(under), covered(word_of(pixel) & 0x00FFFFFF, pixel.a)));
      }
    }
    left += picture->width + margin;
  }
  return panel;
}

}  // namespace tools
