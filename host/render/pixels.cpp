/*
 * Makes premultiplied colour straight in place, rounding to nearest: channel 64 at alpha 128
 * becomes (16320 + 64) / 128 = 128.
 */
#include "host/render/pixels.h"

namespace host::render {

void unpremultiply(Image& picture) {
  for (Rgba& pixel : picture.pixels) {
    if (pixel.a == 0 || pixel.a == 255) continue;
    const auto straight = [&](std::uint8_t channel) { return std::uint8_t((channel * 255u + pixel.a / 2u) / pixel.a); };
    pixel = {straight(pixel.r), straight(pixel.g), straight(pixel.b), pixel.a};
  }
}

}  // namespace host::render
