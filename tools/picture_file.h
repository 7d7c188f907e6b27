// The files the tools write, known by the endings of their names.
#pragma once

#include <string>
#include <string_view>

namespace tools {

// Whether the file's name ends so, in any case (".PNG" as ".png").
bool has_ending(const std::string& path, std::string_view ending);

// The PNG file an option names; throws host::RequestError for a name of another
// ending, whose reader would take the PNG inside for something else.
const std::string& png_file(const std::string& option, const std::string& path);

}  // namespace tools
