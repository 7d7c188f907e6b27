// The clock's bitmaps, under the ids its gauge names and its art draws. The
// resource list of the module is made from the art, which must draw exactly
// these.
#pragma once

#include <cstdint>

#include "frame/bitmap_ids.h"

namespace clock_gauge::bitmaps {

using frame::icon_frame;
using frame::window_of;

constexpr std::int32_t dial = 1000;
constexpr std::int32_t sweep_hand = 2000;
constexpr std::int32_t et_knob = 2010;  // frames RESET, RUN, HOLD
constexpr std::int32_t fixed_knob = 2023;
constexpr std::int32_t digit_strip = 2030;  // 0, 9 ... 1, 0, blank
constexpr std::int32_t hours_strip = 2040;  // 23 ... 00, blank
constexpr std::int32_t colon_strip = 2050;  // colon, blank
constexpr std::uint32_t et_knob_frames = 3;

constexpr std::int32_t all[] = {
    dial,
    sweep_hand,
    et_knob,
    icon_frame(et_knob, 1),
    icon_frame(et_knob, 2),
    fixed_knob,
    digit_strip,
    window_of(digit_strip),
    hours_strip,
    window_of(hours_strip),
    colon_strip,
    window_of(colon_strip),
};

}  // namespace clock_gauge::bitmaps
