/*
 * Keeps the composed panel image current by laying again only the boxes that changed. The update
 * compares each placement with what was last laid, gathers damage boxes or falls back to the whole
 * panel, and readies the scaling tables before any box is painted. Each box is then reset to grey
 * and every placement meeting it is blended in layout order, so later ones lie on top. Pictures at
 * their own size are blended pixel by pixel; others go through area averages built from the
 * tables.
 */
#include "host/render/panel_picture.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace host::render {
namespace {

// A channel's average, 0 to 255, rounded as std::lround rounds it (halves
// up), without a call into the maths library for every channel of every
// pixel.
Word rounded(double value) {
  // The cast truncates, which is a floor only because the averages are not negative: 127.5 gives
  // 127, then 128.
  const Word whole = Word(value);
  return whole + (value - whole >= 0.5 ? 1 : 0);
}

// The picture's premultiplied colour over a panel pixel's footprint, whose
// first picture pixel is (x, y).
Word averaged(const Image& picture, int x, int y, std::span<const double> across, std::span<const double> down) {
  double sum[4] = {};
  double area = 0;
  for (std::size_t j = 0; j < down.size(); ++j) {
    const Rgba* row = &picture.at(x, y + int(j));
    for (std::size_t i = 0; i < across.size(); ++i) {
      const Rgba& pixel = row[i];
      const double weight = across[i] * down[j];
      // Picture pixels hold straight colour, so each is weighted by its alpha too; a clear pixel's
      // hidden colour then cannot tint the average. Red 200 opaque beside an equal share of clear
      // gives red 100, coverage 128.
      const double alpha = pixel.a * weight / 255;
      sum[0] += pixel.r * alpha;
      sum[1] += pixel.g * alpha;
      sum[2] += pixel.b * alpha;
      sum[3] += pixel.a * weight;
      area += weight;
    }
  }
  Word word = 0;
  // Floating-point error could lift a quotient above 255; the cap keeps a channel from spilling
  // into the next byte.
  for (int c = 0; c < 4; ++c) word |= rounded(std::min(255.0, sum[c] / area)) << (8 * c);
  return word;
}

}  // namespace

void PanelPicture::ScaledAxis::fit(int placed, int own) {
  if (placed == placed_ && own == own_) return;
  placed_ = placed;
  own_ = own;
  footprints_.assign(std::size_t(placed), {});
  weights_.clear();
  // Three picture pixels on two panel pixels give 1.5: the first takes pixels 0 and 1 with weights
  // 1 and 0.5, the second pixels 1 and 2 with 0.5 and 1.
  const double scale = double(own) / placed;
  for (int i = 0; i < placed; ++i) {
    const double from = i * scale, to = (i + 1) * scale;
    Footprint& footprint = footprints_[std::size_t(i)];
    footprint.first = int(std::floor(from));
    footprint.weight = int(weights_.size());
    // The bound on own matters when rounding puts the last end slightly past the picture.
    for (int p = footprint.first; p < own && p < to; ++p) {
      weights_.push_back(std::min<double>(p + 1, to) - std::max<double>(p, from));
    }
    footprint.count = int(weights_.size()) - footprint.weight;
    if (i == 0) continue;
    const Footprint& before = footprints_[std::size_t(i) - 1];
    // Two pixels on four give footprints [0, 0.5) and [0.5, 1): both take pixel 0 with weight 0.5,
    // so the second is repeated.
    footprint.repeated = footprint.first == before.first && footprint.count == before.count &&
                         std::equal(weights_.begin() + before.weight, weights_.begin() + footprint.weight,
                                    weights_.begin() + footprint.weight);
  }
}

void PanelPicture::update(const Panel& panel, const PixelRenderer& renderer) {
  const Layout& layout = panel.layout();
  const std::vector<Placement>& placements = layout.placements();
  const Box whole_panel{0, 0, layout.width, layout.height};
  bool whole = image_.width != layout.width || image_.height != layout.height || laid_.size() != placements.size();
  laid_.resize(placements.size());
  damage_.clear();
  if (!whole) damage_ = renderer.panel_damage(layout);
  for (std::size_t i = 0; i < placements.size(); ++i) {
    const Placement& placement = placements[i];
    const Image& picture = renderer.picture(*placement.gauge);
    Laid& laid = laid_[i];
    if (laid.gauge != placement.gauge || laid.box != placement.box) {
      // The loop goes on, since the remaining records and scaling tables must still be refreshed
      // for the full repaint.
      whole = true;
    } else if (laid.picture_width != picture.width || laid.picture_height != picture.height) {
      // The renderer's damage lies in the picture's new size, or is none
      // for a picture gone: the place shows the new picture whole.
      const Box shown = intersected(placement.box, whole_panel);
      if (!shown.empty()) damage_.push_back(shown);
    }
    laid.gauge = placement.gauge;
    laid.box = placement.box;
    laid.picture_width = picture.width;
    laid.picture_height = picture.height;
    // The test is on either side, so both axes are fitted even if only one differs; lay_within
    // chooses its path by the same comparison.
    if (picture.width != placement.box.width || picture.height != placement.box.height) {
      laid.columns.fit(placement.box.width, picture.width);
      laid.rows.fit(placement.box.height, picture.height);
    }
  }
  if (whole) {
    image_ = Image(layout.width, layout.height);
    damage_.clear();
    if (!whole_panel.empty()) damage_.push_back(whole_panel);
  }
  // Boxes may overlap: each starts again from grey, so nothing is blended twice.
  for (const Box& part : damage_) lay_within(part, placements, renderer);
}

void PanelPicture::lay_within(const Box& part, const std::vector<Placement>& placements,
                              const PixelRenderer& renderer) {
  // The part must already lie inside the panel, as nothing here clips it.
  for (int y = part.y; y < part.y + part.height; ++y) {
    std::fill_n(&image_.at(part.x, y), part.width, panel_grey);
  }
  for (std::size_t n = 0; n < placements.size(); ++n) {
    const Box& box = placements[n].box;
    const Image& picture = renderer.picture(*placements[n].gauge);
    const Box shown = intersected(box, part);
    if (shown.empty() || picture.width <= 0 || picture.height <= 0) continue;
    if (box.width == picture.width && box.height == picture.height) {
      for (int y = shown.y; y < shown.y + shown.height; ++y) {
        const Rgba* from = &picture.at(shown.x - box.x, y - box.y);
        Rgba* to = &image_.at(shown.x, y);
        for (int x = 0; x < shown.width; ++x) {
          // The mask drops the alpha byte because covered() sets its own. Alpha 0 leaves the panel
          // pixel as it was, and alpha 255 replaces it exactly.
          store(to[x], over(word_of(to[x]), covered(word_of(from[x]) & 0x00FFFFFF, from[x].a)));
        }
      }
      continue;
    }
    const Laid& laid = laid_[n];
    averages_.resize(std::size_t(shown.width));
    for (int y = shown.y; y < shown.y + shown.height; ++y) {
      const ScaledAxis::Footprint& down = laid.rows[y - box.y];
      // The first row shown is computed even if marked repeated, because averages_ still holds
      // another placement's or part's row.
      if (y == shown.y || !down.repeated) {
        const std::span<const double> down_weights(laid.rows.weights() + down.weight, std::size_t(down.count));
        for (std::size_t at = 0; at < averages_.size(); ++at) {
          const ScaledAxis::Footprint& across = laid.columns[shown.x + int(at) - box.x];
          if (at > 0 && across.repeated) {
            averages_[at] = averages_[at - 1];
            continue;
          }
          const std::span<const double> across_weights(laid.columns.weights() + across.weight,
                                                       std::size_t(across.count));
          averages_[at] = averaged(picture, across.first, down.first, across_weights, down_weights);
        }
      }
      Rgba* to = &image_.at(shown.x, y);
      for (std::size_t x = 0; x < averages_.size(); ++x) store(to[x], over(word_of(to[x]), averages_[x]));
    }
  }
}

Image compose_panel(const Panel& panel, const PixelRenderer& renderer) {
  PanelPicture picture;
  picture.update(panel, renderer);
  return std::move(picture.image_);
}

}  // namespace host::render
