/*
 * Resolves a gauge argument to an existing module file and an optional gauge name, looking up a
 * plain name in the gauges folder and throwing a RequestError when the file is not there.
 */
#include "panel_plan/panel_modules.h"

#include <filesystem>

#include "host/library.h"
#include "panel_plan/flight_state.h"

namespace tools {

std::string gauges_folder() { return host::program_folder() + "gauges/"; }

std::string module_path(const std::string& module) {
  const bool is_path = module.find('/') != std::string::npos || module.ends_with(host::module_file_name(""));
  const std::string path = is_path ? module : gauges_folder() + host::module_file_name(module);
  if (std::filesystem::is_regular_file(path)) return path;
  std::string known;
  for (const std::string& name : panel_modules()) known += (known.empty() ? "" : ", ") + name;
  if (is_path) throw host::RequestError("no gauge module file " + path);
  throw host::RequestError("unknown gauge \"" + module + "\": there is no " + path + " (the panel's gauges: " + known + ")");
}

ModuleChoice module_choice(const std::string& argument) {
  // The first ! splits the argument, so a second one stays in the gauge name: "m!a!b" asks for
  // "a!b".
  const auto bang = argument.find('!');
  if (bang == std::string::npos) return {module_path(argument), ""};
  if (bang + 1 == argument.size()) throw host::RequestError(argument + ": no gauge name after the !");
  return {module_path(argument.substr(0, bang)), argument.substr(bang + 1)};
}

}  // namespace tools
