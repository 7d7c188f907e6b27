// Where each gauge sits on a panel, and the panel's picture drawn from the
// gauges' pictures.
#pragma once

#include <optional>
#include <vector>

#include "host/gauge.h"
#include "host/geometry.h"
#include "host/image.h"

namespace tools {

struct Placement {
  const host::Gauge* gauge;
  host::Box box;  // panel pixels; a size other than the gauge's own is drawn scaled
};

struct PanelLayout {
  int width = 0, height = 0;
  std::vector<Placement> placements;

  std::optional<host::Box> box_of(const host::Gauge& gauge) const;
  // The gauges side by side, left to right, each at its own size and centred
  // on the height of the tallest, with a margin around and between them. The
  // gauges must be installed.
  static PanelLayout row(const std::vector<const host::Gauge*>& gauges);
};

// A gauge's own size: its picture's, or before it is first drawn, its
// background's as it installed its mouse areas.
host::Box own_box(const host::Gauge& gauge);

// Every placed gauge's picture at its box on the panel's grey.
host::Image panel_picture(const PanelLayout& layout);

}  // namespace tools
