/*
 * Decodes an uncompressed bitmap into top-down RGBA pixels. Header fields, palette size and data
 * length are all checked before the image is allocated, so the pixel loop needs only one check of
 * its own, on palette indexes.
 */
#include "host/image.h"

#include <cstring>

#include "host/error.h"

namespace host {
namespace {

constexpr std::size_t info_header_size = 40;
// At four bytes a pixel, this caps a decoded image at 1 GiB.
constexpr int max_side = 16384;

template <typename Field>
Field field_at(std::span<const std::uint8_t> bytes, std::size_t offset) {
  Field value;
  // Copied because the offset may not be aligned for Field; the caller makes sure the bytes are
  // there.
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

}  // namespace

Image decode_dib(std::span<const std::uint8_t> dib) {
  if (dib.size() < info_header_size) throw HostError("bitmap too short for its header");
  const auto header_size = field_at<std::uint32_t>(dib, 0);
  const auto width = field_at<std::int32_t>(dib, 4);
  const auto stored_height = field_at<std::int32_t>(dib, 8);
  const auto bits = field_at<std::uint16_t>(dib, 14);
  const auto compression = field_at<std::uint32_t>(dib, 16);
  const auto colours_used = field_at<std::uint32_t>(dib, 32);
  if (header_size < info_header_size || header_size > dib.size()) throw HostError("bitmap header size is wrong");
  if (compression != 0) throw HostError("compressed bitmaps are not supported");
  if (bits != 8 && bits != 24 && bits != 32) throw HostError("bitmap has " + std::to_string(bits) + " bits per pixel");
  const bool top_down = stored_height < 0;
  // Widened before negating, since the lowest 32-bit value has no positive counterpart in 32 bits.
  const std::int64_t height = top_down ? -std::int64_t{stored_height} : stored_height;
  if (width <= 0 || height <= 0 || width > max_side || height > max_side)
    throw HostError("bitmap size is out of range");

  // A count of 0 stands for the full 256 with 8 bits; the other depths ignore the field.
  const std::size_t palette_entries = bits == 8 ? (colours_used == 0 ? 256 : colours_used) : 0;
  if (palette_entries > 256) throw HostError("bitmap palette is too large");
  const std::size_t pixels_at = header_size + palette_entries * 4;
  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes, stored as 16.
  const std::size_t row_bytes = (std::size_t(width) * bits / 8 + 3) / 4 * 4;
  // The first test keeps the unsigned subtraction in the second from wrapping round.
  if (pixels_at > dib.size() || row_bytes * std::size_t(height) > dib.size() - pixels_at) {
    throw HostError("bitmap data is shorter than its size says");
  }

  Image image(width, int(height));
  for (int y = 0; y < image.height; ++y) {
    // Bottom-up data is flipped: with height 3, row 0 comes from stored row 2.
    const std::size_t stored_row = top_down ? std::size_t(y) : std::size_t(image.height - 1 - y);
    const std::uint8_t* row = dib.data() + pixels_at + stored_row * row_bytes;
    Rgba* decoded = &image.at(0, y);
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* bgr;
      if (bits == 8) {
        const std::size_t index = row[x];
        if (index >= palette_entries) throw HostError("bitmap pixel refers past its palette");
        bgr = dib.data() + header_size + index * 4;
      } else {
        bgr = row + std::size_t(x) * (bits / 8);
      }
      // Colours are stored blue first. The result is opaque, and a 32-bit pixel's fourth byte is
      // ignored.
      decoded[x] = {bgr[2], bgr[1], bgr[0], 255};
    }
  }
  return image;
}

}  // namespace host
