// The gauge modules of the panel the build makes, and where they are.
#pragma once

#include <string>
#include <vector>

namespace tools {

// Every gauge module of the build (test fixtures aside), in build order.
const std::vector<std::string>& panel_modules();

// The gauges folder beside the running program.
std::string gauges_folder();

// The file of a module: a path as given when it names a file, else the
// module of that name in the gauges folder. Throws host::RequestError when there is
// no such file.
std::string module_path(const std::string& module);

// A module argument: MODULE or MODULE!GAUGE, where GAUGE picks one of the
// gauges the module's Linkage lists (the first when none is given).
struct ModuleChoice {
  std::string path;
  std::string gauge;  // empty: the first
};
// Throws host::RequestError as module_path does, and for a "!" with no gauge after it.
ModuleChoice module_choice(const std::string& argument);

}  // namespace tools
