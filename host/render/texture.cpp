#include "host/render/texture.h"

#include "host/render/pixels.h"

namespace host::render {

Texture::Texture(const Image& bitmap)
    : width_(bitmap.width),
      height_(bitmap.height),
      stride_(bitmap.width + 2),
      texels_(std::size_t(bitmap.width + 2) * std::size_t(bitmap.height + 2), Rgba{0, 0, 0, 0}) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Rgba pixel = bitmap.at(x, y);
      const bool transparent = pixel.r == 0 && pixel.g == 0 && pixel.b == 0;
      texels_[std::size_t(y + 1) * std::size_t(stride_) + std::size_t(x + 1)] =
          transparent ? Rgba{0, 0, 0, 0} : covered(pixel, pixel.a);
    }
  }
}

}  // namespace host::render
