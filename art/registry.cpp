#include <vector>

#include "art/gauge_art.h"

namespace art {
namespace {

// Built on first use, so it exists whichever registration runs first.
std::vector<ModuleArt>& registry() {
  static std::vector<ModuleArt> modules;
  return modules;
}

}  // namespace

Registration::Registration(const ModuleArt& module) { registry().push_back(module); }

std::span<const ModuleArt> all_modules() { return registry(); }

}  // namespace art
