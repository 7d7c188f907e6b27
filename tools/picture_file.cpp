/*
 * Compares the end of a file name without regard to case, and refuses a PNG output whose name ends
 * otherwise.
 */
#include "tools/picture_file.h"

#include <cctype>

#include "panel_plan/flight_state.h"

namespace tools {

bool has_ending(const std::string& path, std::string_view ending) {
  if (path.size() < ending.size()) return false;
  const std::size_t from = path.size() - ending.size();
  for (std::size_t i = 0; i < ending.size(); ++i) {
    // Only the path's letter is lowered, so ending must be given in lower case: ".PNG" would match
    // nothing.
    if (std::tolower(static_cast<unsigned char>(path[from + i])) != ending[i]) return false;
  }
  return true;
}

const std::string& png_file(const std::string& option, const std::string& path) {
  if (!has_ending(path, ".png")) {
    throw host::RequestError(option + " " + path + ": the picture is written as a PNG, so its name ends in .png");
  }
  return path;
}

}  // namespace tools
