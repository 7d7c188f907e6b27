// The INS display's one bitmap, under the id its gauge names and its art
// draws. The resource list of the module is made from the art.
#pragma once

#include <cstdint>

namespace ins::bitmaps {

constexpr std::int32_t display_face = 255;

constexpr std::int32_t all[] = {display_face};

}  // namespace ins::bitmaps
