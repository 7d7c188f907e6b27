/*
 * Turns a cairo surface into a BMP in three steps: flatten makes every pixel either opaque or
 * wholly clear, libimagequant picks the palette and an index for each pixel, and write_palette_bmp
 * lays out headers, colour table and rows in one buffer. The colour table carries no alpha, so
 * pure black has to stand for clear, and opaque black is moved off it. A failed reduction or a
 * short write throws.
 */
#include "art/palette_bmp.h"

#include <libimagequant.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace art {
namespace {

// Below this coverage a pixel is left transparent.
constexpr int transparent_below = 96;

// libimagequant's destroy functions carry attributes that a function-pointer
// deleter would drop, so each gets a deleter of its own.
struct AttrDeleter {
  void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
};
struct ImageDeleter {
  void operator()(liq_image* image) const { liq_image_destroy(image); }
};
struct ResultDeleter {
  void operator()(liq_result* result) const { liq_result_destroy(result); }
};

// The member order is the byte order liq_image_create_rgba reads, so the vector is passed to it as
// it is.
struct Rgba {
  std::uint8_t r, g, b, a;
};

std::vector<Rgba> flatten(cairo_surface_t* surface, Colour matte) {
  // Pending drawing must reach the pixel memory before it is read directly.
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<Rgba> pixels(std::size_t(width) * std::size_t(height));
  const double matte_rgb[3] = {matte.r * 255, matte.g * 255, matte.b * 255};
  for (int y = 0; y < height; ++y) {
    // Rows lie stride bytes apart, which may be more than width * 4.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
    for (int x = 0; x < width; ++x) {
      const std::uint32_t argb = row[x];  // premultiplied
      const int alpha = int(argb >> 24);
      Rgba& out = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
      if (alpha < transparent_below) {
        out = {0, 0, 0, 0};
        continue;
      }
      const double rest = 1.0 - alpha / 255.0;
      const double premultiplied[3] = {double((argb >> 16) & 0xFF), double((argb >> 8) & 0xFF), double(argb & 0xFF)};
      std::uint8_t rgb[3];
      // The colour is already scaled by its coverage, so only the matte is weighted: white at
      // alpha 128 over a matte of 16 gives 128 + 7.97, rounded to 136.
      for (int c = 0; c < 3; ++c) rgb[c] = std::uint8_t(premultiplied[c] + matte_rgb[c] * rest + 0.5);
      out = {rgb[0], rgb[1], rgb[2], 255};
    }
  }
  return pixels;
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

void write_palette_bmp(cairo_surface_t* surface, Colour matte, const std::string& path) {
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  std::vector<Rgba> pixels = flatten(surface, matte);

  std::unique_ptr<liq_attr, AttrDeleter> attr(liq_attr_create());
  liq_set_speed(attr.get(), 3);
  // The image reads pixels in place, so that vector must outlive it and stay unchanged; gamma 0
  // selects the library's default.
  std::unique_ptr<liq_image, ImageDeleter> image(liq_image_create_rgba(attr.get(), pixels.data(), width, height, 0));
  liq_result* raw_result = nullptr;
  if (!image || liq_image_quantize(image.get(), attr.get(), &raw_result) != LIQ_OK) {
    throw std::runtime_error("cannot reduce " + path + " to 256 colours");
  }
  std::unique_ptr<liq_result, ResultDeleter> result(raw_result);
  liq_set_dithering_level(result.get(), 0.5f);
  std::vector<std::uint8_t> indices(pixels.size());
  liq_write_remapped_image(result.get(), image.get(), indices.data(), indices.size());
  // Fetched after remapping, which may still refine the palette; it belongs to result and dies
  // with it.
  const liq_palette* palette = liq_get_palette(result.get());

  // BMP rows are padded to a multiple of 4 bytes: a width of 30 takes 32.
  const std::uint32_t row_bytes = (std::uint32_t(width) + 3) / 4 * 4;
  // File header, info header and 256 four-byte colours come before the pixels, at offset 1078.
  const std::uint32_t pixels_at = 14 + 40 + 256 * 4;
  std::vector<std::uint8_t> bmp;
  bmp.reserve(pixels_at + row_bytes * std::uint32_t(height));
  bmp.push_back('B');
  bmp.push_back('M');
  put32(bmp, pixels_at + row_bytes * std::uint32_t(height));
  put32(bmp, 0);
  put32(bmp, pixels_at);
  put32(bmp, 40);
  put32(bmp, std::uint32_t(width));
  // A positive height declares the rows bottom-up, which the row loop below must match.
  put32(bmp, std::uint32_t(height));
  put16(bmp, 1);
  put16(bmp, 8);
  put32(bmp, 0);
  put32(bmp, row_bytes * std::uint32_t(height));
  put32(bmp, 2835);
  put32(bmp, 2835);
  put32(bmp, 256);
  put32(bmp, 0);
  for (unsigned i = 0; i < 256; ++i) {
    // The table is filled up to 256 entries even when fewer colours were chosen, since the pixel
    // offset counts on its full size.
    liq_color colour = i < palette->count ? palette->entries[i] : liq_color{0, 0, 0, 0};
    if (colour.a < 128) {
      colour = {0, 0, 0, 0};
    } else if (colour.r == 0 && colour.g == 0 && colour.b == 0) {
      colour.r = colour.g = colour.b = 1;  // visible black must not read as transparent
    }
    // BMP stores a colour as blue, green, red and a reserved zero.
    bmp.push_back(colour.b);
    bmp.push_back(colour.g);
    bmp.push_back(colour.r);
    bmp.push_back(0);
  }
  for (int y = height - 1; y >= 0; --y) {
    const std::uint8_t* row = indices.data() + std::size_t(y) * std::size_t(width);
    bmp.insert(bmp.end(), row, row + width);
    // Adds nothing when the width is already a multiple of 4.
    bmp.insert(bmp.end(), row_bytes - std::uint32_t(width), 0);
  }

  std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file || std::fwrite(bmp.data(), 1, bmp.size(), file.get()) != bmp.size()) {
    throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace art
