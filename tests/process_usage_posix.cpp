#include <dirent.h>
#include <malloc.h>

#include <cstddef>
#include <fstream>
#include <string>

#include "process_usage.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of live heap bytes (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace support {
namespace {

std::int64_t heap_bytes() {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer keeps the heap itself and counts every live byte.
  return std::int64_t(__sanitizer_get_current_allocated_bytes());
#else
  // Large blocks are mapped apart from the arena.
  const struct mallinfo2 heap = mallinfo2();
  return std::int64_t(heap.uordblks + heap.hblkhd);
#endif
}

std::int64_t resident_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6));
  }
  return -1;
}

std::int64_t open_files() {
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return -1;
  std::int64_t count = 0;
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(folder);
  return count - 1;  // the one opendir holds
}

std::int64_t mappings() {
  std::ifstream maps("/proc/self/maps");
  std::int64_t count = 0;
  for (std::string line; std::getline(maps, line);) ++count;
  return count;
}

}  // namespace

ProcessUsage process_usage() { return {heap_bytes(), resident_kib(), open_files(), mappings()}; }

std::string describe(const ProcessUsage& usage) {
  return "heap " + std::to_string(usage.heap_bytes) + " bytes, resident " + std::to_string(usage.resident_kib) +
         " KiB, " + std::to_string(usage.handles) + " open files, " + std::to_string(usage.mappings) + " mappings";
}

}  // namespace support
