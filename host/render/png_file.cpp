#include "host/render/png_file.h"

#include <png.h>

#include "host/error.h"

namespace host::render {

static_assert(sizeof(Rgba) == 4, "pictures are handed to libpng as packed RGBA rows");

void write_png(const Image& picture, const std::string& path) {
  if (picture.width <= 0 || picture.height <= 0) throw HostError("cannot write " + path + ": the picture is empty");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(picture.width);
  image.height = png_uint_32(picture.height);
  image.format = PNG_FORMAT_RGBA;
  if (png_image_write_to_file(&image, path.c_str(), 0, picture.pixels.data(), 0, nullptr) == 0) {
    const std::string reason = image.message;
    png_image_free(&image);
    throw HostError("cannot write " + path + ": " + reason);
  }
}

std::vector<std::uint8_t> encode_png(const Image& picture) {
  if (picture.width <= 0 || picture.height <= 0) throw HostError("cannot encode an empty picture as PNG");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(picture.width);
  image.height = png_uint_32(picture.height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call measures, the second writes.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels.data(), 0, nullptr) != 0) {
    std::vector<std::uint8_t> bytes(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.pixels.data(), 0, nullptr) != 0) {
      bytes.resize(size);
      return bytes;
    }
  }
  const std::string reason = image.message;
  png_image_free(&image);
  throw HostError("cannot encode the picture as PNG: " + reason);
}

Image read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    throw HostError("cannot read " + path + ": " + image.message);
  }
  image.format = PNG_FORMAT_RGBA;
  Image picture(int(image.width), int(image.height));
  if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) == 0) {
    const std::string reason = image.message;
    png_image_free(&image);
    throw HostError("cannot read " + path + ": " + reason);
  }
  return picture;
}

}  // namespace host::render
