// The host's renderer: at each element_list_plot it brings the gauge's
// picture, an RGBA image of its background's size, up to date with the
// tree. Parent first, then each child with its subtree; bit 30 hides an
// element and leaves its children drawn; at night an element without bit 2
// (lit rendering) is drawn dark and one with it at full brightness, as a
// backlit instrument shows.
//
// The picture is kept between plots. An element whose paint key (what it
// holds that decides its paint: place, values, brightness, text) is
// unchanged costs nothing; one whose key changed has the union of where it
// was and where it is now repainted: the background restored there and
// every element that reaches it drawn again in tree order, clipped to it.
// So the picture is always the one a whole redraw would give, pixel for
// pixel. The gauge is drawn whole when it is new or installed anew, when
// its size changes, and when it has cleared its root's bit 31.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "host/geometry.h"
#include "host/layout.h"
#include "host/panel.h"
#include "host/render/element_drawing.h"
#include "host/render/text.h"
#include "host/render/texture.h"

namespace host::render {

enum class PanelLighting { day, night };

// How bright an element without lit rendering is drawn at night.
constexpr Brightness night_brightness = 77;

class PixelRenderer : public Renderer {
 public:
  // Draws text with the host's text painter.
  PixelRenderer();
  explicit PixelRenderer(std::unique_ptr<TextPainter> text);
  ~PixelRenderer() override;

  void set_lighting(PanelLighting lighting) { lighting_ = lighting; }
  PanelLighting lighting() const { return lighting_; }

  // Brings the gauge's picture up to date with its tree as it is now.
  void plot(Gauge& gauge, bool whole_gauge) override;
  // Drops the gauge's picture, textures and picture plan: another gauge may
  // come to the same address.
  void forget(const Gauge& gauge) override;
  // The gauge as it was last plotted, at its background's size; empty
  // before its first plot.
  const Image& picture(const Gauge& gauge) const;
  // How many gauges it keeps anything for.
  std::size_t gauges_kept() const { return records_.size(); }

  // The parts of the gauge's picture, in its own pixels, that the last plot
  // changed: the whole picture when it was drawn whole, nothing when nothing
  // changed. Boxes do not overlap.
  const std::vector<Box>& damage(const Gauge& gauge) const;
  // The parts of the panel, in panel pixels, that the gauges' last plots
  // changed where the layout places them: a gauge placed at another size
  // than its own gives the panel pixels that its changed pixels are scaled
  // into. Clipped to the panel; the boxes of two gauges may overlap. A
  // change of the layout itself is the caller's to send whole.
  std::vector<Box> panel_damage(const Layout& layout) const;

  // The gauge as the whole tree draws it now, from nothing: what the kept
  // picture must equal.
  Image redrawn_whole(const Gauge& gauge);

 private:
  struct GaugeRecord {
    std::uint64_t installation = 0;
    Image picture;
    TextureCache textures;
    // Tree order, as the picture was last drawn; empty before the first plot.
    std::vector<DrawnElement> drawn;
    std::vector<Box> damage;
  };

  GaugeRecord& record_for(const Gauge& gauge);
  // Brings drawn (the tree as last drawn, in tree order) up to the gauge's
  // tree as it is now, planning again only the elements whose key changed,
  // and marks those. False when the tree no longer holds the same elements.
  bool plan_tree(const Gauge& gauge, Canvas& canvas, std::vector<DrawnElement>& drawn);

  std::unique_ptr<TextPainter> text_;
  PanelLighting lighting_ = PanelLighting::day;
  std::map<const Gauge*, GaugeRecord> records_;
  // Reused from plot to plot: the key just made for an element, which
  // changes places with the kept one when they differ.
  PaintKey key_;
  std::vector<PixelBox> changed_;
};

}  // namespace host::render
