/*
 * Keeps one box per gauge in drawing order and builds the default row from the gauges' own sizes.
 */
#include "host/layout.h"

#include <algorithm>

#include "host/gauge.h"

namespace host {

void Layout::place(const Gauge& gauge, Box box) {
  for (Placement& placement : placements_) {
    if (placement.gauge == &gauge) {
      // Moving a gauge keeps its place in the drawing order.
      placement.box = box;
      return;
    }
  }
  placements_.push_back({&gauge, box});
}

void Layout::remove(const Gauge& gauge) {
  std::erase_if(placements_, [&gauge](const Placement& placement) { return placement.gauge == &gauge; });
}

std::optional<Box> Layout::box_of(const Gauge& gauge) const {
  for (const Placement& placement : placements_) {
    if (placement.gauge == &gauge) return placement.box;
  }
  return std::nullopt;
}

Layout Layout::row(const std::vector<Gauge*>& gauges) {
  std::vector<const Gauge*> sized;
  int tallest = 0;
  for (const Gauge* gauge : gauges) {
    if (gauge->size().empty()) continue;
    sized.push_back(gauge);
    tallest = std::max(tallest, gauge->size().height);
  }
  Layout layout;
  int left = row_margin;
  for (const Gauge* gauge : sized) {
    const Box size = gauge->size();
    // Centred by half the spare height: 100 high beside a tallest of 200 gives a top of 12 + 50 =
    // 62.
    layout.place(*gauge, {left, row_margin + (tallest - size.height) / 2, size.width, size.height});
    left += size.width + row_margin;
  }
  // left already includes the right margin; with no sized gauges it is one margin wide.
  layout.width = left;
  layout.height = tallest + 2 * row_margin;
  return layout;
}

}  // namespace host
