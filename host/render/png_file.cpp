/*
 * Writes and reads pictures through libpng's simplified API, always as 8-bit RGBA with tightly
 * packed rows (a row stride of 0). Writing starts from rgba_image, which turns away empty
 * pictures, and libpng's failures come out as HostError carrying its own message.
 */
#include "host/render/png_file.h"

#include <png.h>

#include "host/error.h"

namespace host::render {

static_assert(sizeof(Rgba) == 4, "pictures are handed to libpng as packed RGBA rows");

namespace {

png_image rgba_image(const Image& picture, const std::string& what) {
  if (picture.width <= 0 || picture.height <= 0) throw HostError("cannot write " + what + ": the picture is empty");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(picture.width);
  image.height = png_uint_32(picture.height);
  image.format = PNG_FORMAT_RGBA;
  return image;
}

// Releases whatever libpng may still hold for the image before throwing, since png_image has no
// destructor to do it.
[[noreturn]] void fail(png_image& image, const std::string& doing) {
  const std::string reason = image.message;
  png_image_free(&image);
  throw HostError(doing + ": " + reason);
}

}  // namespace

void write_png(const Image& picture, const std::string& path) {
  png_image image = rgba_image(picture, path);
  if (png_image_write_to_file(&image, path.c_str(), 0, picture.pixels.data(), 0, nullptr) == 0) {
    fail(image, "cannot write " + path);
  }
}

std::vector<std::uint8_t> encode_png(const Image& picture) {
  png_image image = rgba_image(picture, "a PNG");
  // The first call only measures.
  png_alloc_size_t size = 0;
  if (png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels.data(), 0, nullptr) == 0) {
    fail(image, "cannot encode a PNG");
  }
  std::vector<std::uint8_t> bytes(size);
  if (png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.pixels.data(), 0, nullptr) == 0) {
    fail(image, "cannot encode a PNG");
  }
  // The second call sets size to the bytes actually written, so the buffer is cut to that.
  bytes.resize(size);
  return bytes;
}

Image read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    throw HostError("cannot read " + path + ": " + image.message);
  }
  // Set between the two read calls: the header is known by now, and libpng converts the file's own
  // format to this one as it finishes.
  image.format = PNG_FORMAT_RGBA;
  Image picture(int(image.width), int(image.height));
  if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) == 0)
    fail(image, "cannot read " + path);
  return picture;
}

}  // namespace host::render
