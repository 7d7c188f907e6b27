// A gauge's mouse areas as the host sees them after mouse_list_install, and
// the buttons a click carries.
#pragma once

#include <cstdint>

#include "frame/records.h"

namespace host {

class Gauge;
class KeyEvents;

enum class MouseButton { left, right };

// The bits of an area's button-flag word that accept each button; the host
// hands a handler the same bit as its mouse flags for the click.
constexpr std::uint32_t left_button_flag = 0x20000000;
constexpr std::uint32_t right_button_flag = 0x00200000;

constexpr std::uint32_t button_flag(MouseButton button) {
  return button == MouseButton::left ? left_button_flag : right_button_flag;
}
constexpr bool accepts(std::uint32_t button_flags, MouseButton button) {
  return (button_flags & button_flag(button)) != 0;
}

// A handler's first argument: the point in the gauge's pixels, x in the low
// half-word and y in the high one.
constexpr std::uint32_t packed_point(int x, int y) {
  return (std::uint32_t(y) & 0xFFFF) << 16 | (std::uint32_t(x) & 0xFFFF);
}

// What lies under a point: on the panel, or within one gauge.
struct Hit {
  Gauge* gauge = nullptr;        // null: no gauge under the point
  int area = 0;                  // 1 for the first child area, 0: none
  int cursor = -1;               // the area's cursor number
  int gauge_x = 0, gauge_y = 0;  // the point in the gauge's own pixels
  const frame::MouseRect* rect = nullptr;
};

struct MouseAreas {
  frame::MouseRect* list = nullptr;
  frame::PixelSize gauge_size{};
  bool registered = false;

  // The first child area that contains the point of the gauge's background
  // and accepts the button; area 0 and no rect when none does or the list is
  // not registered.
  Hit hit_test(int x, int y, MouseButton button) const;
  // Acts on a hit: the area's handler, or else its key event.
  static void act(const Hit& hit, MouseButton button, KeyEvents& key_events);
};

}  // namespace host
