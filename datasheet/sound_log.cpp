#include "datasheet/sound_log.h"

#ifndef _WIN32
#include "host/winapi_standin/standin.h"
#endif

namespace tools::datasheet {

#ifdef _WIN32

void forget_sounds() {}
std::optional<std::vector<Sound>> sounds_asked_for(const void*) { return std::nullopt; }

#else

// The stand-in for the platform's sound call records each call.
void forget_sounds() { standin::clear_calls(); }

std::optional<std::vector<Sound>> sounds_asked_for(const void* gauge_module) {
  std::vector<Sound> sounds;
  for (const standin::Call& call : standin::calls()) {
    if (call.function == "PlaySoundA") sounds.push_back({call.sound, call.module == gauge_module, call.flags});
  }
  return sounds;
}

#endif

}  // namespace tools::datasheet
