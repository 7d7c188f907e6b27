// The RMI's bitmaps and sound, under the ids its gauge names and its art
// draws. The resource list of the module is made from the art, which must
// draw exactly these.
#pragma once

#include <cstdint>

#include "frame/bitmap_ids.h"

namespace rmi::bitmaps {

using frame::icon_frame;
using frame::window_of;

constexpr std::int32_t face = 4096;
constexpr std::int32_t compass_card = 8192;  // the card's texture
constexpr std::int32_t pointer1_bar = 16384;
constexpr std::int32_t pointer2_bar = 12288;
constexpr std::int32_t left_knob = 2000;   // frame 0 ADF, frame 1 VOR
constexpr std::int32_t right_knob = 2100;  // frame 0 ADF, frame 1 VOR
constexpr std::int32_t heading_flag = 2200;

constexpr std::int32_t all[] = {
    face,
    compass_card,
    window_of(compass_card),
    pointer1_bar,
    pointer2_bar,
    left_knob,
    icon_frame(left_knob, 1),
    right_knob,
    icon_frame(right_knob, 1),
    heading_flag,
};

}  // namespace rmi::bitmaps

namespace rmi::sounds {

constexpr const char* click = "CLICK";

constexpr const char* all[] = {click};

}  // namespace rmi::sounds
