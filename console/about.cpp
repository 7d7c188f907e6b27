/*
 * Gathers the version, licence and notice of each library and face a tool holds and lays them out
 * as its --version text. The two component functions look their notices up by file name in the
 * compiled-in table, and version_text prints whatever list the caller passes it. Each notice is a
 * view of that table's text, so building a list copies no licences.
 */
#include "console/about.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>
#include <toml++/impl/version.h>
#include <zlib.h>

#include <GeographicLib/Config.h>
#include <stdexcept>

#include "console/notices.h"

#if !defined(GAUGES_VERSION) || !defined(GAUGES_BUILD) || !defined(DSEG_VERSION) || !defined(LIBERATION_VERSION)
#error "the build names the project's version, its build and the font packages' versions"
#endif

namespace tools {
namespace {

std::string dotted(int major, int minor, int patch) {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

constexpr const char* font_licence = "SIL Open Font License 1.1";

}  // namespace

// The name must match exactly, extension included; a file the build did not embed throws, so the
// whole list fails rather than going out with a notice lacking.
std::string_view notice(std::string_view file) {
  for (const NoticeFile& known : notice_files()) {
    if (known.name == file) return known.text;
  }
  throw std::logic_error("no notice " + std::string(file) + " is compiled in");
}

std::vector<Component> host_components() {
  // libpng and zlib are asked for their versions at run time, so a shared copy names itself;
  // FreeType and toml++ give those of the headers compiled against.
  std::vector<Component> components = {
      {"FreeType", dotted(FREETYPE_MAJOR, FREETYPE_MINOR, FREETYPE_PATCH), "FreeType License (FTL)",
       notice("FreeType.txt")},
      {"libpng", png_get_libpng_ver(nullptr), "libpng License", notice("libpng.txt")},
      {"zlib", zlibVersion(), "zlib License", notice("zlib.txt")},
      {"toml++", dotted(TOML_LIB_MAJOR, TOML_LIB_MINOR, TOML_LIB_PATCH), "MIT", notice("tomlplusplus.txt")},
      {"DSEG7 Classic (face)", DSEG_VERSION, font_licence, notice("DSEG7.txt")},
      {"Liberation Mono and Sans (faces)", LIBERATION_VERSION, font_licence, notice("Liberation.txt")},
  };
#if defined(_WIN32)
  components.push_back({"MinGW-w64 runtime and winpthreads", __MINGW64_VERSION_STR, "ZPL-2.1, MIT and others",
                        notice("mingw-w64.txt")});
  components.push_back(
      {"GCC's runtime libraries (libstdc++, libgcc)", __VERSION__, "GPL-3.0 with the GCC Runtime Library Exception", {}});
#endif
  return components;
}

Component geodesy_component() {
  return {"GeographicLib", GEOGRAPHICLIB_VERSION_STRING, "MIT", notice("GeographicLib.txt")};
}

std::string version_text(const std::string& program, const std::vector<Component>& components, bool verbose) {
  std::string text = program + " " + GAUGES_VERSION + " (" + GAUGES_BUILD + ")\n";
  text += "The project's own code is under the Apache License 2.0 (LICENSE). Built in or linked:\n";
  for (const Component& component : components) {
    text += "  " + component.name + " " + component.version + ", " + component.licence + "\n";
  }
  if (!verbose) return text + "(" + program + " --version --verbose prints their notices and licences in full)\n";
  for (const Component& component : components) {
    // A component with an empty notice, as the GCC runtime's, stays in the short list above but
    // gets no heading here.
    if (component.notice.empty()) continue;
    text += "\n==== " + component.name + "\n\n";
    text += component.notice;
  }
  return text;
}

}  // namespace tools
