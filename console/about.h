// What a tool says of itself with --version: the project's version and
// build, and the libraries and faces it holds, each with its version and
// licence; with --verbose, their copyright notices and licences in full,
// which their licences ask to go with every copy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct Component {
  std::string name;
  std::string version;
  std::string licence;
  std::string_view notice;  // the copyright notices and licence text, from Debian's package
};

// The host's: FreeType, libpng, zlib, toml++ and the faces built in, and in
// the Windows build the MinGW-w64 runtime linked into every file.
std::vector<Component> host_components();
// The world's geodesy.
Component geodesy_component();
// The notice compiled in from licenses/ or host/render/fonts/ under that
// file name ("FreeType.txt").
std::string_view notice(std::string_view file);

// The text --version prints for the program.
std::string version_text(const std::string& program, const std::vector<Component>& components, bool verbose);

}  // namespace tools
