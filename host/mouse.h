// A gauge's mouse areas as the host sees them after mouse_list_install.
#pragma once

#include <cstdint>

#include "frame/records.h"

namespace host {

class KeyEvents;

struct MouseAreas {
  frame::MouseRect* list = nullptr;
  frame::PixelSize gauge_size{};
  bool registered = false;

  // Routes a click at a point of the gauge's background to the first child
  // area that contains it: its handler, or else its key event. Returns the
  // area's number (1 for the first child), or 0 when no area took it.
  int click(int x, int y, KeyEvents& key_events) const;
};

}  // namespace host
