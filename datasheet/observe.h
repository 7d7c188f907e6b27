// A gauge module read and watched by the host for its datasheet.
#pragma once

#include <string>

#include "datasheet/sheet.h"

namespace tools::datasheet {

// Frames a scratch panel runs before the datasheet looks: enough for every
// gauge to show the host's defaults (pointers on their bearings, the
// clock's RESET knob image gone).
constexpr int settle_frames = 50;

// Loads each gauge of the module on scratch panels of its own and reads
// everything the datasheet tells. No other panel may be alive. Throws
// HostError when the host cannot load or run the module.
ModuleSheet observe(const std::string& module, const std::string& path);

}  // namespace tools::datasheet
