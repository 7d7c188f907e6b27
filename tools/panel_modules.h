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
// module of that name in the gauges folder. Throws UsageError when there is
// no such file.
std::string module_path(const std::string& module);

}  // namespace tools
