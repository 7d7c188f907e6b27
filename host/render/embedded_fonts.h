// The font files the host draws text with, built into it from Debian's font
// packages, so that a picture never depends on the fonts a machine has.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace host::render {

struct EmbeddedFont {
  std::string_view family;             // as the file names itself
  std::span<const std::uint8_t> file;  // a whole TrueType file
};

// The face the host draws for the face a string element names: the
// stand-in for a face it knows (whatever its letter case), else its
// general-purpose face. Weight as in the element: 600 up is bold.
EmbeddedFont embedded_font(std::string_view face, std::uint32_t weight);

}  // namespace host::render
