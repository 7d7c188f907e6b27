// On Linux the panel host stands in for the two Windows calls a gauge makes.
// Modules and host link this one library, so every call a module makes is
// seen by the host and by tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#define STANDIN_API __attribute__((visibility("default")))

namespace standin {

struct Call {
  std::string function;  // "DisableThreadLibraryCalls" or "PlaySoundA"
  void* module;
  std::string sound;    // PlaySoundA only
  std::uint32_t flags;  // PlaySoundA only
};

// The latest calls, oldest first: at least the last 256.
STANDIN_API const std::vector<Call>& calls();
STANDIN_API void clear_calls();

}  // namespace standin
