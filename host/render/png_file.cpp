#include "host/render/png_file.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <new>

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

namespace {

// The live panel sends its pictures as they change, twenty a second: one
// quick compression each. Measured on the moving panel's parts (the RMI's
// card, its figures, the drums), no filter packs this art as tightly as
// any other, and zlib's level 2 within 3 % of its level 6 for under a third
// of the time. Opaque pictures, which the panel's always are, go without
// their alpha: a quarter fewer bytes to pack.
constexpr int live_level = 2;

bool opaque(const Image& picture) {
  return std::all_of(picture.pixels.begin(), picture.pixels.end(), [](const Rgba& pixel) { return pixel.a == 255; });
}

void append(png_structp png, png_bytep data, png_size_t size) {
  auto& bytes = *static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  // No exception may cross libpng's frames.
  try {
    bytes.insert(bytes.end(), data, data + size);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}

void flush(png_structp) {}

void note_error(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

// libpng reports a failure by a long jump: nothing here has a destructor
// that it could skip.
bool compress(const Image& picture, std::vector<std::uint8_t>& bytes, std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, note_error, ignore_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const bool rgb = opaque(picture);
  png_set_write_fn(png, &bytes, append, flush);
  png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8,
               rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, live_level);
  png_write_info(png, info);
  // The alpha byte of each pixel is left out of an opaque picture's rows.
  if (rgb) png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < picture.height; ++y) {
    png_write_row(png, reinterpret_cast<png_const_bytep>(&picture.at(0, y)));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> encode_png(const Image& picture) {
  if (picture.width <= 0 || picture.height <= 0) throw HostError("cannot encode a PNG: the picture is empty");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(picture.pixels.size());
  std::string error = "libpng could not start";
  if (!compress(picture, bytes, error)) throw HostError("cannot encode a PNG: " + error);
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
