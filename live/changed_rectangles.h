// The parts of the panel's picture that changed since the one last sent.
#pragma once

#include <vector>

#include "host/geometry.h"
#include "host/image.h"

namespace live {

// The changed parts as boxes of whole tiles, neighbouring changed tiles of a
// row joined into one box, and boxes of the same columns in consecutive tile
// rows joined into one. Nothing when the pictures are equal; the whole
// picture when their sizes differ.
std::vector<host::Box> changed_rectangles(const host::Image& before, const host::Image& after);

}  // namespace live
