// The altimeter's bitmaps, under the ids its gauge names and its art draws.
// The resource list of the module is made from the art, which must draw
// exactly these.
#pragma once

#include <cstdint>

#include "frame/bitmap_ids.h"

namespace altimeter::bitmaps {

using frame::icon_frame;
using frame::window_of;

constexpr std::int32_t dial_face = 1000;
constexpr std::int32_t pointer = 2000;
constexpr std::int32_t marker = 2030;
constexpr std::int32_t off_flag = 2040;
constexpr std::int32_t setting_strip = 3000;        // every MB and IN HG drum
constexpr std::int32_t digit_strip = 3020;          // altitude thousands and hundreds
constexpr std::int32_t tens_strip = 3030;           // 00, 80, 60, 40, 20, 00
constexpr std::int32_t ten_thousands_strip = 3040;  // 5 to 1, then the hatched cell
constexpr std::int32_t setting_knob = 4000;         // eight frames
constexpr std::int32_t marker_knob = 4030;          // eight frames
constexpr int knob_frames = 8;

constexpr std::int32_t all[] = {
    dial_face,
    pointer,
    marker,
    off_flag,
    setting_strip,
    window_of(setting_strip),
    digit_strip,
    window_of(digit_strip),
    tens_strip,
    window_of(tens_strip),
    ten_thousands_strip,
    window_of(ten_thousands_strip),
    icon_frame(setting_knob, 0),
    icon_frame(setting_knob, 1),
    icon_frame(setting_knob, 2),
    icon_frame(setting_knob, 3),
    icon_frame(setting_knob, 4),
    icon_frame(setting_knob, 5),
    icon_frame(setting_knob, 6),
    icon_frame(setting_knob, 7),
    icon_frame(marker_knob, 0),
    icon_frame(marker_knob, 1),
    icon_frame(marker_knob, 2),
    icon_frame(marker_knob, 3),
    icon_frame(marker_knob, 4),
    icon_frame(marker_knob, 5),
    icon_frame(marker_knob, 6),
    icon_frame(marker_knob, 7),
};

}  // namespace altimeter::bitmaps
