// A gauge's mouse areas as the host sees them after mouse_list_install, and
// the buttons a click carries.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "frame/records.h"
#include "host/geometry.h"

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

// Where an area lies in the gauge's own pixels.
constexpr Box area_box(const frame::MouseRect& area) { return {area.x, area.y, area.width, area.height}; }

// The most entries the host reads from a mouse list, its end record among
// them.
constexpr int max_mouse_entries = 256;

// The entries of a mouse list before its end record, as the host reads
// them everywhere. Throws HostError for a list with no end record among its
// first max_mouse_entries, reading nothing past them.
std::span<const frame::MouseRect> mouse_entries(const frame::MouseRect* list);

struct MouseAreas {
  frame::MouseRect* list = nullptr;
  frame::PixelSize gauge_size{};
  bool registered = false;

  // The first child area that contains the point of the gauge's background
  // and accepts the button; area 0 and no rect when none does or the list is
  // not registered.
  Hit hit_test(int x, int y, MouseButton button) const;
  // The child areas of the list while it is registered, in list order: area
  // n is the n-th.
  std::vector<const frame::MouseRect*> children() const;
  // Acts on a hit: the area's handler, or else its key event.
  static void act(const Hit& hit, MouseButton button, KeyEvents& key_events);
};

}  // namespace host
