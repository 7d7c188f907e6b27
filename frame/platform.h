// Platform glue shared by every gauge module: the calling convention of every
// routine pointer exchanged with the panel host, symbol export, and the two
// operating-system calls a gauge makes.
#pragma once

#include <cstdint>

#include "frame/sound_flags.h"

#if defined(_WIN32)
#define GAUGE_CALL __stdcall
#define GAUGE_EXPORT __declspec(dllexport)
#define GAUGE_IMPORT __declspec(dllimport)
// The Windows loader finds the entry point itself; it is not exported.
#define GAUGE_ENTRY_EXPORT
#else
#define GAUGE_CALL
#define GAUGE_EXPORT __attribute__((visibility("default")))
#define GAUGE_IMPORT
// The stand-in host's loader looks the entry point up by name.
#define GAUGE_ENTRY_EXPORT __attribute__((visibility("default")))
#endif

// On Windows these are the system's own kernel32 and winmm entries. On Linux
// they resolve to the panel host's stand-in, which records each call.
extern "C" {
GAUGE_IMPORT int GAUGE_CALL DisableThreadLibraryCalls(void* module);
GAUGE_IMPORT int GAUGE_CALL PlaySoundA(const char* sound, void* module, std::uint32_t flags);
}

namespace frame {

// Module entry reasons as the loader passes them.
constexpr std::uint32_t process_attach = 1;

}  // namespace frame
