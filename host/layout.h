// Where each gauge sits on the panel and at what size, in panel pixels.
// Drawing the panel and routing a click at a point of it both go through
// the layout; a gauge placed at another size than its own is drawn scaled.
#pragma once

#include <optional>
#include <vector>

#include "host/geometry.h"

namespace host {

class Gauge;

struct Placement {
  const Gauge* gauge;
  Box box;
};

// A gauge placed at another size than its own (own: its background's box at
// the origin) is scaled into its place. A point of the place falls on the
// gauge pixel under it; a part of the gauge lies on exactly the panel
// pixels that fall on it, so a click anywhere in an area's panel box
// reaches that area, and the boxes of parts that touch touch on the panel.
Point gauge_point(const Box& place, const Box& own, Point panel);
Box panel_box(const Box& place, const Box& own, const Box& part);

class Layout {
 public:
  int width = 0, height = 0;  // the panel's size
  // The most pixels a side of a panel may have, as a bitmap's side: a
  // picture of the whole panel takes a gigabyte at most.
  static constexpr int max_side = 16384;

  // Places the gauge, or moves it when it is placed already.
  void place(const Gauge& gauge, Box box);
  void remove(const Gauge& gauge);
  std::optional<Box> box_of(const Gauge& gauge) const;
  // In drawing order: a later placement lies over an earlier one.
  const std::vector<Placement>& placements() const { return placements_; }

  // The default: left to right at their own sizes, a margin around and
  // between them, each centred on the height of the tallest. Gauges that
  // are not installed have no size and no place.
  static Layout row(const std::vector<Gauge*>& gauges);
  static constexpr int row_margin = 12;

 private:
  std::vector<Placement> placements_;
};

}  // namespace host
