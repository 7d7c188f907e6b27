// Pictures as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/image.h"

namespace host::render {

// Writes 8-bit RGBA; throws HostError saying why when it cannot.
void write_png(const Image& picture, const std::string& path);
// The picture as a PNG in memory, compressed once and quickly for the live
// panel (a file written by write_png is packed harder); throws HostError
// when it cannot.
std::vector<std::uint8_t> encode_png(const Image& picture);
// Reads any PNG as 8-bit RGBA; throws HostError saying why when it cannot.
Image read_png(const std::string& path);

}  // namespace host::render
