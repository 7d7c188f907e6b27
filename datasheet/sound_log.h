// The sounds a gauge asks the platform to play, where this host can see them.
#pragma once

#include <optional>
#include <vector>

#include "datasheet/sheet.h"

namespace tools::datasheet {

void forget_sounds();
// Every sound asked for since forget_sounds, in order; nothing where the
// host plays through the real platform and sees no call.
std::optional<std::vector<Sound>> sounds_asked_for(const void* gauge_module);

}  // namespace tools::datasheet
