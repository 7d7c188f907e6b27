// Helpers that let a gauge write its variable and mouse records as the rows
// of a table. All constexpr, so the records stay static data that is
// initialised before the host ever sees them.
#pragma once

#include <cstdint>

#include "frame/records.h"

namespace frame {

struct Point {
  std::int32_t x, y;
};
struct Box {
  std::int32_t x, y, width, height;
};

constexpr ModuleVar token_var(std::uint32_t token) {
  ModuleVar var{};
  var.token = token;
  return var;
}

constexpr MouseRect mouse_parent_area(std::uint32_t help_id) {
  MouseRect rect{};
  rect.kind = mouse_parent;
  rect.cursor = -1;
  rect.help_id = help_id;
  return rect;
}

constexpr MouseRect mouse_child_area(Box box, std::int32_t cursor, std::uint32_t button_flags, std::uint32_t key_event,
                                     MouseHandler handler) {
  MouseRect rect{};
  rect.kind = mouse_child;
  rect.x = box.x;
  rect.y = box.y;
  rect.width = box.width;
  rect.height = box.height;
  rect.cursor = cursor;
  rect.button_flags = button_flags;
  rect.key_event = key_event;
  rect.handler = handler;
  return rect;
}

constexpr MouseRect mouse_list_end() {
  MouseRect rect{};
  rect.kind = mouse_end;
  rect.cursor = -1;
  return rect;
}

constexpr FailureRecord failure_list_end = {0, 0, 0};

}  // namespace frame
