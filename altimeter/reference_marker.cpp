/*
 * Steps the marker's position and its knob count together, and turns the position into a needle
 * angle.
 */
#include "altimeter/reference_marker.h"

#include "altimeter/dial.h"

namespace altimeter {
namespace {

constexpr std::uint32_t step_feet = 10;
constexpr std::uint32_t dial_feet = 1000;
constexpr std::uint32_t knob_frames = 8;

}  // namespace

void turn_marker_up(ReferenceMarker& marker) {
  marker.position += step_feet;
  // Equality is enough, as position moves in tens from 0: 990 + 10 gives exactly 1000.
  if (marker.position == dial_feet) marker.position = 0;
  ++marker.knob_count;
}

void turn_marker_down(ReferenceMarker& marker) {
  if (marker.position == 0) return;
  marker.position -= step_feet;
  --marker.knob_count;  // may wrap below 0: the frame is taken modulo 8
}

std::uint32_t knob_frame(ReferenceMarker& marker) {
  // 2^32 is a multiple of 8, so wrapping keeps the frame sequence unbroken.
  marker.knob_count %= knob_frames;
  return marker.knob_count;
}

double needle_angle(const ReferenceMarker& marker) {
  double degrees = dial_degrees(marker.position);
  if (degrees < 0 || degrees >= 360) degrees = 0;
  return needle_angle(degrees);
}

}  // namespace altimeter
