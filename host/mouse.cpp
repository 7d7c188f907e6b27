#include "host/mouse.h"

#include "host/error.h"
#include "host/key_events.h"

namespace host {
namespace {

constexpr int max_areas = 256;

bool contains(const frame::MouseRect& area, int x, int y) {
  return x >= area.x && y >= area.y && std::int64_t{x} < std::int64_t{area.x} + area.width &&
         std::int64_t{y} < std::int64_t{area.y} + area.height;
}

}  // namespace

int MouseAreas::click(int x, int y, KeyEvents& key_events) const {
  if (list == nullptr || !registered) return 0;
  int number = 0;
  for (int i = 0; list[i].kind != frame::mouse_end; ++i) {
    if (i >= max_areas) throw HostError("mouse list has no end record");
    if (list[i].kind != frame::mouse_child) continue;
    ++number;
    if (!contains(list[i], x, y)) continue;
    if (list[i].handler != nullptr) {
      list[i].handler(std::uint32_t(x), std::uint32_t(y));
    } else if (list[i].key_event != 0) {
      key_events.send(list[i].key_event, 0);
    }
    return number;
  }
  return 0;
}

}  // namespace host
