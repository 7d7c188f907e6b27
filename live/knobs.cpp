/*
 * Pairs the two halves of a knob: areas with opposite turning cursors whose boxes share a whole
 * side.
 */
#include "live/knobs.h"

namespace live {
namespace {

constexpr int turns_up = 1, turns_down = 2;

bool turns(const MouseArea& area) { return area.cursor == turns_up || area.cursor == turns_down; }

// Whether the boxes share a whole side.
bool side_by_side(const host::Box& a, const host::Box& b) {
  const bool row = a.y == b.y && a.height == b.height && (a.x + a.width == b.x || b.x + b.width == a.x);
  const bool column = a.x == b.x && a.width == b.width && (a.y + a.height == b.y || b.y + b.height == a.y);
  return row || column;
}

}  // namespace

// The result runs parallel to areas; its numbers count from 1, and 0 means no such half. A down
// area at x 0, width 10, and then an up area at x 10, same y and height, both get {2, 1}: up
// first, then down.
std::vector<KnobTurns> knob_turns(const std::vector<MouseArea>& areas) {
  std::vector<KnobTurns> knobs(areas.size());
  std::vector<int> other_half(areas.size(), 0);
  for (std::size_t i = 0; i < areas.size(); ++i) {
    if (!turns(areas[i]) || other_half[i] != 0) continue;
    // Earlier areas have already had their try at this one, so only later ones are left.
    for (std::size_t j = i + 1; j < areas.size(); ++j) {
      if (turns(areas[j]) && other_half[j] == 0 && areas[j].cursor != areas[i].cursor &&
          side_by_side(areas[i].placed, areas[j].placed)) {
        other_half[i] = int(j) + 1;
        other_half[j] = int(i) + 1;
        break;
      }
    }
  }
  for (std::size_t i = 0; i < areas.size(); ++i) {
    if (!turns(areas[i])) continue;
    const int self = int(i) + 1;
    knobs[i] = areas[i].cursor == turns_up ? KnobTurns{self, other_half[i]} : KnobTurns{other_half[i], self};
  }
  return knobs;
}

}  // namespace live
