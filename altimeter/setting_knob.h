// The barometric setting knob turns with the setting: three of its eight
// frames (135 degrees) per millibar.
#pragma once

#include <cstdint>

namespace altimeter {

// Frame 0 to 7 for a setting in millibars: the setting times 3, truncated
// toward zero, its low 32 bits modulo 8.
std::uint32_t setting_knob_frame(double millibars);

}  // namespace altimeter
