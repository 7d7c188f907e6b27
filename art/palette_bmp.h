// Reduces a drawn ARGB image to 256 colours and writes it as an 8-bit
// palettised BMP file.
#pragma once

#include <cairo.h>

#include <string>

#include "art/gauge_art.h"

namespace art {

// Fully or mostly transparent pixels become pure black (the host's
// transparent colour); the rest are blended over the matte, and no visible
// pixel is left pure black.
void write_palette_bmp(cairo_surface_t* surface, Colour matte, const std::string& path);

}  // namespace art
