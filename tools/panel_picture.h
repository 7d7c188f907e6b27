// Several gauges' pictures as one panel.
#pragma once

#include <vector>

#include "host/image.h"

namespace tools {

// The pictures side by side, left to right, each centred on the height of
// the tallest, with a margin around and between them on the panel's grey.
host::Image panel_picture(const std::vector<const host::Image*>& pictures);

}  // namespace tools
