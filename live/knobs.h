// The knobs among a gauge's mouse areas. A knob in the cockpit is two areas
// side by side (or one above the other): the half whose cursor turns down
// and the half whose cursor turns up. The wheel and the arrow keys turn a
// knob from either half.
#pragma once

#include <vector>

#include "live/bench_panel.h"

namespace live {

// The areas (1 for the first, 0 for none) that turn an area's knob up and
// down: the area itself and its other half. Both 0 for an area that turns
// nothing (one pressed, cursor 5).
struct KnobTurns {
  int up = 0, down = 0;
};

// One for each area, in mouse-list order. The halves pair in that order:
// each half that turns takes the first free neighbour that turns the other
// way and touches it along a whole side.
std::vector<KnobTurns> knob_turns(const std::vector<MouseArea>& areas);

}  // namespace live
