#include "host/winapi_standin/standin.h"

#include "frame/platform.h"

namespace standin {
namespace {

std::vector<Call>& log() {
  static std::vector<Call> entries;
  return entries;
}

}  // namespace

const std::vector<Call>& calls() { return log(); }
void clear_calls() { log().clear(); }

}  // namespace standin

extern "C" {

__attribute__((visibility("default"))) int DisableThreadLibraryCalls(void* module) {
  standin::log().push_back({"DisableThreadLibraryCalls", module, {}, 0});
  return 1;
}

// Plays nothing: the stand-in only records which sound of which module was
// asked for, and how.
__attribute__((visibility("default"))) int PlaySoundA(const char* sound, void* module, std::uint32_t flags) {
  standin::log().push_back({"PlaySoundA", module, sound != nullptr ? sound : "", flags});
  return 1;
}

}  // extern "C"
