// The panel as one picture: every placed gauge's picture, as the renderer
// last drew it, at its place in the panel's layout, on the panel's grey.
#pragma once

#include <vector>

#include "host/image.h"
#include "host/panel.h"
#include "host/render/pixels.h"
#include "host/render/renderer.h"

namespace host::render {

constexpr Rgba panel_grey = {38, 40, 43, 255};

// The panel's picture kept from frame to frame. Composed whole at first and
// whenever the layout has changed (the panel's size, or any placement's
// gauge or box); otherwise each update lays again only the panel pixels
// that the gauges' last plots changed: the grey there, then every placement
// that meets them, clipped to them. So it is always the picture that
// composing the whole panel gives, pixel for pixel.
//
// A gauge placed at another size than its picture's is scaled: each panel
// pixel takes the average of the picture's pixels it covers, weighted by how
// much of each it covers, so a gauge drawn smaller keeps its fine strokes as
// shading.
class PanelPicture {
 public:
  // After every frame's plots, and after the layout changed: the renderer
  // keeps only the last plot's damage.
  void update(const Panel& panel, const PixelRenderer& renderer);
  const Image& image() const { return image_; }
  // The panel pixels the last update laid again: the renderer's panel
  // damage, the place of a gauge whose picture changed size, or the whole
  // panel when it was composed whole.
  const std::vector<Box>& damage() const { return damage_; }

 private:
  // One axis of a placement scaled: for each panel pixel along it, the
  // picture's pixels it covers and how much of each (in picture pixels).
  class ScaledAxis {
   public:
    struct Footprint {
      int first = 0;   // the first picture pixel covered
      int count = 0;   // how many from it
      int weight = 0;  // where their weights start in weights()
      // The same pixels with the same weights as the panel pixel before, as
      // in a gauge drawn larger: the average found there holds here too.
      bool repeated = false;
    };

    // Made again only when either size has changed.
    void fit(int placed, int own);
    const Footprint& operator[](int panel_pixel) const { return footprints_[std::size_t(panel_pixel)]; }
    const double* weights() const { return weights_.data(); }

   private:
    int placed_ = -1, own_ = -1;
    std::vector<Footprint> footprints_;
    std::vector<double> weights_;
  };

  // A placement as it was last laid, and how its picture is scaled into it.
  struct Laid {
    const Gauge* gauge = nullptr;
    Box box;
    int picture_width = 0, picture_height = 0;
    ScaledAxis columns, rows;
  };

  void lay_within(const Box& part, const std::vector<Placement>& placements, const PixelRenderer& renderer);

  Image image_;
  std::vector<Laid> laid_;
  std::vector<Box> damage_;
  // The averages along a row of a scaled placement, for the next row to
  // take when it covers the same picture pixels with the same weights.
  std::vector<Word> averages_;

  friend Image compose_panel(const Panel& panel, const PixelRenderer& renderer);
};

// The whole panel composed once, as a PanelPicture's first update does.
Image compose_panel(const Panel& panel, const PixelRenderer& renderer);

}  // namespace host::render
