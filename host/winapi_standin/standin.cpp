#include "host/winapi_standin/standin.h"

#include <utility>

#include "frame/system_calls.h"

namespace standin {
namespace {

// A host runs for hours and loads modules again and again: the log keeps
// the latest calls only, enough for any test to see what it caused.
constexpr std::size_t kept_calls = 256;

std::vector<Call>& log() {
  static std::vector<Call> entries;
  return entries;
}

void record(Call call) {
  std::vector<Call>& entries = log();
  if (entries.size() == 2 * kept_calls) entries.erase(entries.begin(), entries.begin() + kept_calls);
  entries.push_back(std::move(call));
}

}  // namespace

const std::vector<Call>& calls() { return log(); }
void clear_calls() { log().clear(); }

}  // namespace standin

extern "C" {

__attribute__((visibility("default"))) int DisableThreadLibraryCalls(void* module) {
  standin::record({"DisableThreadLibraryCalls", module, {}, 0});
  return 1;
}

// Plays nothing: the stand-in only records which sound of which module was
// asked for, and how.
__attribute__((visibility("default"))) int PlaySoundA(const char* sound, void* module, std::uint32_t flags) {
  standin::record({"PlaySoundA", module, sound != nullptr ? sound : "", flags});
  return 1;
}

}  // extern "C"
