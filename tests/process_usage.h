// What the test process holds of the system, to see that reloading gauges
// over and over holds no more of it.
#pragma once

#include <cstdint>
#include <string>

namespace support {

struct ProcessUsage {
  std::int64_t heap_bytes;    // live heap allocations
  std::int64_t resident_kib;  // resident set (Linux); working set (Windows)
  std::int64_t handles;       // open file descriptors (Linux); kernel handles (Windows; wine counts none)
  std::int64_t mappings;      // mapped regions (Linux: /proc/self/maps lines; Windows: committed regions)
};

ProcessUsage process_usage();
std::string describe(const ProcessUsage& usage);

}  // namespace support
