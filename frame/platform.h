// Platform glue shared by every gauge module: the calling convention of every
// routine pointer exchanged with the panel host, and symbol export. The
// operating-system calls a gauge makes are in frame/system_calls.h, apart, so
// that a program of the host's that includes the system's own headers (the
// live bench's sockets) can take the records beside them.
#pragma once

#include <cstdint>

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

namespace frame {

// Module entry reasons as the loader passes them.
constexpr std::uint32_t process_attach = 1;

}  // namespace frame
