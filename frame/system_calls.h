// The two operating-system calls a gauge makes. On Windows these are the
// system's own kernel32 and winmm entries. On Linux they resolve to the panel
// host's stand-in, which records each call.
#pragma once

#include <cstdint>

#include "frame/platform.h"
#include "frame/sound_flags.h"

extern "C" {
GAUGE_IMPORT int GAUGE_CALL DisableThreadLibraryCalls(void* module);
GAUGE_IMPORT int GAUGE_CALL PlaySoundA(const char* sound, void* module, std::uint32_t flags);
}
