// On Linux a module's bitmaps and sounds are embedded in the shared library
// itself and listed in this exported table, which the host reads as it would
// read a Windows module's resources.
#pragma once

#include <cstdint>

namespace frame {

enum ResourceType : std::uint32_t {
  resource_end = 0,
  resource_bitmap = 2,
  resource_wave = 3,
};

struct ResourceEntry {
  ResourceType type;
  std::int32_t id;   // bitmaps
  const char* name;  // sounds
  const std::uint8_t* data;
  std::uint32_t size;
};

}  // namespace frame
