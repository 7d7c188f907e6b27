/*
 * Finds the mouse area under a point and carries out its action. hit_test returns a Hit whose rect
 * points into the gauge's own list, and act works from that Hit alone, so the list must still
 * exist then.
 */
#include "host/mouse.h"

#include "host/error.h"
#include "host/key_events.h"

namespace host {
namespace {

constexpr int max_areas = 256;

// The right and bottom edges lie outside: x 10 with width 5 covers 10 to 14. The 64-bit sums
// cannot overflow.
bool contains(const frame::MouseRect& area, int x, int y) {
  return x >= area.x && y >= area.y && std::int64_t{x} < std::int64_t{area.x} + area.width &&
         std::int64_t{y} < std::int64_t{area.y} + area.height;
}

}  // namespace

Hit MouseAreas::hit_test(int x, int y, MouseButton button) const {
  Hit hit;
  hit.gauge_x = x;
  hit.gauge_y = y;
  if (list == nullptr || !registered) return hit;
  int number = 0;
  for (int i = 0; list[i].kind != frame::mouse_end; ++i) {
    if (i >= max_areas) throw HostError("mouse list has no end record");
    if (list[i].kind != frame::mouse_child) continue;
    // Counted before the tests, so an area's number does not depend on the button.
    ++number;
    if (!contains(list[i], x, y) || !accepts(list[i].button_flags, button)) continue;
    hit.area = number;
    hit.cursor = list[i].cursor;
    hit.rect = &list[i];
    return hit;
  }
  return hit;
}

void MouseAreas::act(const Hit& hit, MouseButton button, KeyEvents& key_events) {
  if (hit.rect == nullptr) return;
  if (hit.rect->handler != nullptr) {
    hit.rect->handler(packed_point(hit.gauge_x, hit.gauge_y), button_flag(button));
  } else if (hit.rect->key_event != 0) {
    key_events.send(hit.rect->key_event, 0);
  }
}

}  // namespace host
