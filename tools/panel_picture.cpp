/*
 * Composes a panel's picture in software. A layout pairs gauges with boxes, which PanelLayout::row
 * derives from own_box; panel_picture then blends each gauge's current picture over a grey ground
 * through lay_picture. Placements are laid in order, so a later one covers an earlier one where
 * they overlap. The layout holds bare pointers, so the gauges must outlive it.
 */
#include "tools/panel_picture.h"

#include <algorithm>
#include <cmath>

#include "host/render/pixels.h"

namespace tools {
namespace {

using host::render::covered;
using host::render::mix;
using host::render::over;
using host::render::store;
using host::render::Word;
using host::render::word_of;

constexpr int margin = 12;
constexpr host::Rgba panel_grey = {38, 40, 43, 255};

std::vector<Word> premultiplied(const host::Image& picture) {
  std::vector<Word> words(picture.pixels.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Colour is weighted by alpha before sample mixes texels; otherwise the unseen colour of a
    // transparent texel would bleed into its neighbours.
    words[i] = covered(word_of(picture.pixels[i]) & 0x00FFFFFF, picture.pixels[i].a);
  }
  return words;
}

// Bilinear from the texel centres, the edges held: a gauge scaled as a
// simulator scales one on a panel.
Word sample(const std::vector<Word>& words, const host::Image& picture, double x, double y) {
  // Clamping holds the edges: in a picture 100 wide, x = -0.2 reads column 0 and x = 99.2 reads
  // column 99, whose right neighbour is also 99.
  const double fx = std::clamp(x, 0.0, double(picture.width - 1)), fy = std::clamp(y, 0.0, double(picture.height - 1));
  const int left = int(fx), top = int(fy);
  const int right = std::min(left + 1, picture.width - 1), bottom = std::min(top + 1, picture.height - 1);
  // Weights are in 256ths: fx = 10.25 gives left = 10 and across = 64.
  const Word across = Word((fx - left) * 256), down = Word((fy - top) * 256);
  const auto at = [&](int px, int py) { return words[std::size_t(py) * std::size_t(picture.width) + std::size_t(px)]; };
  return mix(mix(at(left, top), at(right, top), across), mix(at(left, bottom), at(right, bottom), across), down);
}

void lay_picture(host::Image& panel, const host::Image& picture, const host::Box& box) {
  // A gauge not yet drawn has nothing to lay, and a width of 0 would give sample's clamp an upper
  // bound below its lower one.
  if (picture.width <= 0 || picture.height <= 0) return;
  const std::vector<Word> words = premultiplied(picture);
  const host::Box shown = host::intersected(box, {0, 0, panel.width, panel.height});
  const bool own_size = box.width == picture.width && box.height == picture.height;
  const double x_scale = double(picture.width) / box.width, y_scale = double(picture.height) / box.height;
  for (int y = shown.y; y < shown.y + shown.height; ++y) {
    for (int x = shown.x; x < shown.x + shown.width; ++x) {
      // Measured from the box's corner, not the visible part's: a box at x = -20 starts at picture
      // column 20.
      const int gx = x - box.x, gy = y - box.y;
      // The halves map pixel centres to texel centres. A picture 100 wide in a box of 150 has
      // x_scale 0.667, so gx = 0 samples at -0.167, which is held at 0.
      const Word colour = own_size ? words[std::size_t(gy) * std::size_t(picture.width) + std::size_t(gx)]
                                   : sample(words, picture, (gx + 0.5) * x_scale - 0.5, (gy + 0.5) * y_scale - 0.5);
      host::Rgba& under = panel.at(x, y);
      store(under, over(word_of(under), colour));
    }
  }
}

}  // namespace

host::Box own_box(const host::Gauge& gauge) {
  const host::Image& picture = gauge.picture();
  if (picture.width > 0) return {0, 0, picture.width, picture.height};
  const frame::PixelSize& size = gauge.mouse().gauge_size;
  return {0, 0, int(size.width), int(size.height)};
}

std::optional<host::Box> PanelLayout::box_of(const host::Gauge& gauge) const {
  for (const Placement& placement : placements) {
    if (placement.gauge == &gauge) return placement.box;
  }
  return std::nullopt;
}

PanelLayout PanelLayout::row(const std::vector<const host::Gauge*>& gauges) {
  PanelLayout layout;
  // Each gauge adds its width and the margin to its right: widths 100 and 50 give 12 + 112 + 62 =
  // 186.
  int width = margin, tallest = 0;
  for (const host::Gauge* gauge : gauges) {
    width += own_box(*gauge).width + margin;
    tallest = std::max(tallest, own_box(*gauge).height);
  }
  int left = margin;
  for (const host::Gauge* gauge : gauges) {
    const host::Box own = own_box(*gauge);
    layout.placements.push_back({gauge, {left, margin + (tallest - own.height) / 2, own.width, own.height}});
    left += own.width + margin;
  }
  layout.width = width;
  layout.height = tallest + 2 * margin;
  return layout;
}

host::Image panel_picture(const PanelLayout& layout) {
  host::Image panel(layout.width, layout.height, panel_grey);
  for (const Placement& placement : layout.placements) lay_picture(panel, placement.gauge->picture(), placement.box);
  return panel;
}

}  // namespace tools
