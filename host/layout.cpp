#include "host/layout.h"

#include <algorithm>
#include <cstdint>

#include "host/gauge.h"

namespace host {
namespace {

// Rounded down and up, for offsets on either side of a place's corner.
std::int64_t floor_div(std::int64_t n, std::int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
std::int64_t ceil_div(std::int64_t n, std::int64_t d) { return n >= 0 ? (n + d - 1) / d : n / d; }

// A panel offset into a place of that size, in the gauge's own pixels.
int to_gauge(int offset, int placed, int own) {
  if (placed == own || placed <= 0) return offset;
  return int(floor_div(std::int64_t{offset} * own, placed));
}

// The first panel offset that falls on the gauge's pixel at that offset or past it.
std::int64_t to_panel(std::int64_t offset, int placed, int own) {
  if (placed == own || own <= 0) return offset;
  return ceil_div(offset * placed, own);
}

}  // namespace

Point gauge_point(const Box& place, const Box& own, Point panel) {
  return {to_gauge(panel.x - place.x, place.width, own.width), to_gauge(panel.y - place.y, place.height, own.height)};
}

Box panel_box(const Box& place, const Box& own, const Box& part) {
  const std::int64_t left = to_panel(part.x, place.width, own.width);
  const std::int64_t top = to_panel(part.y, place.height, own.height);
  const std::int64_t right = to_panel(std::int64_t{part.x} + part.width, place.width, own.width);
  const std::int64_t bottom = to_panel(std::int64_t{part.y} + part.height, place.height, own.height);
  return {int(place.x + left), int(place.y + top), int(right - left), int(bottom - top)};
}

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
