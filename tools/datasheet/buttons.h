// The mouse buttons an area's button-flag word accepts, decoded in this one
// place until the host says it for itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools::datasheet {

enum class Button { left, right };

constexpr std::uint32_t left_button_flag = 0x20000000;
constexpr std::uint32_t right_button_flag = 0x00200000;

inline std::vector<Button> buttons_taken(std::uint32_t button_flags) {
  std::vector<Button> buttons;
  if ((button_flags & left_button_flag) != 0) buttons.push_back(Button::left);
  if ((button_flags & right_button_flag) != 0) buttons.push_back(Button::right);
  return buttons;
}

inline const char* button_name(Button button) { return button == Button::left ? "left" : "right"; }

}  // namespace tools::datasheet
