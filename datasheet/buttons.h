// The mouse buttons an area's button-flag word accepts, as the host reads it.
#pragma once

#include <cstdint>
#include <vector>

#include "host/mouse.h"

namespace tools::datasheet {

using Button = host::MouseButton;

inline std::vector<Button> buttons_taken(std::uint32_t button_flags) {
  std::vector<Button> buttons;
  for (const Button button : {Button::left, Button::right}) {
    if (host::accepts(button_flags, button)) buttons.push_back(button);
  }
  return buttons;
}

inline const char* button_name(Button button) { return button == Button::left ? "left" : "right"; }

}  // namespace tools::datasheet
