// A gauge's picture with its click areas outlined and numbered, for the
// datasheet: twice the size, so that the numbers of small areas fit.
#pragma once

#include <vector>

#include "host/image.h"
#include "datasheet/sheet.h"

namespace tools::datasheet {

constexpr int area_picture_scale = 2;
constexpr host::Rgba outline_colour = {255, 214, 0, 255};
constexpr host::Rgba number_colour = {0, 0, 0, 255};

// Each area's box as a one-pixel outline (clipped to the picture), its
// number in a tag at the top left corner of the part that is on the picture.
host::Image outlined_areas(const host::Image& picture, const std::vector<Area>& areas);

}  // namespace tools::datasheet
