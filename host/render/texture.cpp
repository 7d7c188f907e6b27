#include "host/render/texture.h"

namespace host::render {
namespace {

bool pure_black(const Rgba& pixel) { return pixel.r == 0 && pixel.g == 0 && pixel.b == 0; }

}  // namespace

Texture::Texture(const Image& bitmap)
    : width_(bitmap.width),
      height_(bitmap.height),
      stride_(bitmap.width + 2),
      texels_(std::size_t(bitmap.width + 2) * std::size_t(bitmap.height + 2), 0) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Rgba& pixel = bitmap.at(x, y);
      const Word colour = word_of(pixel) & 0x00FFFFFF;
      texels_[std::size_t(y + 1) * std::size_t(stride_) + std::size_t(x + 1)] =
          pure_black(pixel) ? 0 : covered(colour, pixel.a);
    }
  }
}

Opening::Opening(const Image& window)
    : width_(window.width), height_(window.height), shows_(std::size_t(window.width) * std::size_t(window.height)) {
  for (std::size_t i = 0; i < shows_.size(); ++i) shows_[i] = pure_black(window.pixels[i]) ? 0 : 1;
}

}  // namespace host::render
