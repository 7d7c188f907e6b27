#include "host/mouse.h"

#include <string>

#include "host/error.h"
#include "host/key_events.h"

namespace host {
std::span<const frame::MouseRect> mouse_entries(const frame::MouseRect* list) {
  if (list == nullptr) return {};
  for (int i = 0; i < max_mouse_entries; ++i) {
    if (list[i].kind == frame::mouse_end) return {list, std::size_t(i)};
  }
  throw HostError("the mouse list has no end record among its first " + std::to_string(max_mouse_entries) +
                  " entries");
}

Hit MouseAreas::hit_test(int x, int y, MouseButton button) const {
  Hit hit;
  hit.gauge_x = x;
  hit.gauge_y = y;
  if (!registered) return hit;
  int number = 0;
  for (const frame::MouseRect& area : mouse_entries(list)) {
    if (area.kind != frame::mouse_child) continue;
    ++number;
    if (!area_box(area).contains(x, y) || !accepts(area.button_flags, button)) continue;
    hit.area = number;
    hit.cursor = area.cursor;
    hit.rect = &area;
    return hit;
  }
  return hit;
}

std::vector<const frame::MouseRect*> MouseAreas::children() const {
  std::vector<const frame::MouseRect*> found;
  if (!registered) return found;
  for (const frame::MouseRect& area : mouse_entries(list)) {
    if (area.kind == frame::mouse_child) found.push_back(&area);
  }
  return found;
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
