// The reference marker: an orange index that the pilot sets round the dial
// with its own knob, in steps of 10 ft.
#pragma once

#include <cstdint>

namespace altimeter {

struct ReferenceMarker {
  std::uint32_t position = 0;    // feet on the 1000-ft dial, 0 to 990
  std::uint32_t knob_count = 0;  // the knob's frame counter, one per step
};

// Up wraps from 990 to 0; down stops at 0, and the knob with it.
void turn_marker_up(ReferenceMarker& marker);
void turn_marker_down(ReferenceMarker& marker);

// Frame of the eight-frame knob. Reduces the stored count, so a count
// stepped below 0 reads as 7.
std::uint32_t knob_frame(ReferenceMarker& marker);

double needle_angle(const ReferenceMarker& marker);

}  // namespace altimeter
