/*
 * Takes a snapshot of the process by walking its address space and C heap and asking Windows for
 * the working set and handle count, then words it for the test's output.
 */
#include <windows.h>
// psapi.h needs the types of windows.h.
#include <malloc.h>
#include <psapi.h>

#include <string>

#include "process_usage.h"

namespace support {
namespace {

std::int64_t committed_regions() {
  std::int64_t count = 0;
  MEMORY_BASIC_INFORMATION region{};
  // Each step starts where the last region ended; past the highest user address VirtualQuery
  // returns 0, which ends the walk.
  for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
       at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State == MEM_COMMIT) ++count;
  }
  return count;
}

// The C runtime's heap, block by block: what the program has allocated and
// not freed.
std::int64_t heap_in_use() {
  std::int64_t bytes = 0;
  _HEAPINFO block{};
  // A null _pentry starts at the first block, and each call advances it, so block must persist
  // between calls.
  while (_heapwalk(&block) == _HEAPOK) {
    if (block._useflag == _USEDENTRY) bytes += std::int64_t(block._size);
  }
  return bytes;
}

}  // namespace

ProcessUsage process_usage() {
  // Zeroed, like handles below, so a failed query reports 0.
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
  DWORD handles = 0;
  GetProcessHandleCount(GetCurrentProcess(), &handles);
  return {heap_in_use(), std::int64_t(memory.WorkingSetSize / 1024), std::int64_t(handles), committed_regions()};
}

std::string describe(const ProcessUsage& usage) {
  return "heap " + std::to_string(usage.heap_bytes) + " bytes, working set " + std::to_string(usage.resident_kib) +
         " KiB, " + std::to_string(usage.handles) + " handles, " + std::to_string(usage.mappings) +
         " committed regions";
}

}  // namespace support
