#include "host/render/panel_picture.h"

#include <algorithm>
#include <cmath>

#include "host/render/pixels.h"

namespace host::render {
namespace {

// The picture's pixels along one axis that a panel pixel covers, with how
// much of each (in picture pixels).
struct Footprint {
  int first = 0;
  std::vector<double> weights;
};

std::vector<Footprint> footprints(int placed, int own) {
  std::vector<Footprint> all(static_cast<std::size_t>(placed));
  const double scale = double(own) / placed;
  for (int i = 0; i < placed; ++i) {
    const double from = i * scale, to = (i + 1) * scale;
    Footprint& footprint = all[std::size_t(i)];
    footprint.first = int(std::floor(from));
    for (int p = footprint.first; p < own && p < to; ++p) {
      footprint.weights.push_back(std::min<double>(p + 1, to) - std::max<double>(p, from));
    }
  }
  return all;
}

// The picture's premultiplied colour over a panel pixel's footprint.
Word averaged(const Image& picture, const Footprint& across, const Footprint& down) {
  double sum[4] = {};
  double area = 0;
  for (std::size_t j = 0; j < down.weights.size(); ++j) {
    for (std::size_t i = 0; i < across.weights.size(); ++i) {
      const Rgba& pixel = picture.at(across.first + int(i), down.first + int(j));
      const double weight = across.weights[i] * down.weights[j];
      const double alpha = pixel.a * weight / 255;
      sum[0] += pixel.r * alpha;
      sum[1] += pixel.g * alpha;
      sum[2] += pixel.b * alpha;
      sum[3] += pixel.a * weight;
      area += weight;
    }
  }
  Word word = 0;
  for (int c = 0; c < 4; ++c) word |= Word(std::lround(std::min(255.0, sum[c] / area))) << (8 * c);
  return word;
}

void lay_picture(Image& panel, const Image& picture, const Box& box) {
  const Box shown = intersected(box, {0, 0, panel.width, panel.height});
  if (shown.empty() || picture.width <= 0 || picture.height <= 0) return;
  if (box.width == picture.width && box.height == picture.height) {
    for (int y = shown.y; y < shown.y + shown.height; ++y) {
      for (int x = shown.x; x < shown.x + shown.width; ++x) {
        const Rgba& pixel = picture.at(x - box.x, y - box.y);
        Rgba& under = panel.at(x, y);
        store(under, over(word_of(under), covered(word_of(pixel) & 0x00FFFFFF, pixel.a)));
      }
    }
    return;
  }
  const std::vector<Footprint> columns = footprints(box.width, picture.width);
  const std::vector<Footprint> rows = footprints(box.height, picture.height);
  for (int y = shown.y; y < shown.y + shown.height; ++y) {
    for (int x = shown.x; x < shown.x + shown.width; ++x) {
      Rgba& under = panel.at(x, y);
      const Word colour = averaged(picture, columns[std::size_t(x - box.x)], rows[std::size_t(y - box.y)]);
      store(under, over(word_of(under), colour));
    }
  }
}

}  // namespace

Image compose_panel(const Panel& panel, const PixelRenderer& renderer) {
  const Layout& layout = panel.layout();
  Image picture(layout.width, layout.height, panel_grey);
  for (const Placement& placement : layout.placements())
    lay_picture(picture, renderer.picture(*placement.gauge), placement.box);
  return picture;
}

}  // namespace host::render
