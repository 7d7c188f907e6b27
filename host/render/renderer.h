// The host's renderer: at each element_list_plot it draws the gauge's whole
// tree anew into the gauge's picture, an RGBA image of its background's
// size. Parent first, then each child with its subtree; bit 30 hides an
// element and leaves its children drawn; at night an element without bit 2
// (lit rendering) is drawn dark and one with it at full brightness, as a
// backlit instrument shows.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "host/panel.h"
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

  void plot(Gauge& gauge) override;

 private:
  struct GaugeTextures {
    std::uint64_t installation = 0;
    TextureCache textures;
  };

  TextureCache& textures_for(const Gauge& gauge);

  std::unique_ptr<TextPainter> text_;
  PanelLighting lighting_ = PanelLighting::day;
  std::map<const Gauge*, GaugeTextures> textures_;
};

}  // namespace host::render
