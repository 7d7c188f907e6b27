// The WebSocket message that carries changed parts of the panel's picture:
// a 4-byte little-endian length, a JSON header of that length, then each
// part's PNG in the header's order:
//   {"frame": N, "full": false, "rects": [{"x", "y", "width", "height", "bytes"}]}
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/geometry.h"
#include "host/image.h"

namespace live {

std::string picture_update(const host::Image& picture, const std::vector<host::Box>& boxes, std::uint64_t frame,
                           bool full);

}  // namespace live
