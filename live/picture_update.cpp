/*
 * Builds one picture message: each box is cut out of the picture and encoded as its own PNG, whose
 * size goes into the header so that the reader can tell where the next one starts.
 */
#include "live/picture_update.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "host/render/png_file.h"

namespace live {
namespace {

// The part of a picture inside a box.
host::Image cut(const host::Image& picture, const host::Box& box) {
  host::Image part(box.width, box.height);
  // Rows are copied without clipping: the box must lie within the picture.
  for (int y = 0; y < box.height; ++y) {
    std::copy_n(&picture.at(box.x, box.y + y), box.width, &part.at(0, y));
  }
  return part;
}

}  // namespace

std::string picture_update(const host::Image& picture, const std::vector<host::Box>& boxes, std::uint64_t frame,
                           bool full) {
  nlohmann::json header = {{"frame", frame}, {"full", full}, {"rects", nlohmann::json::array()}};
  std::string pngs;
  for (const host::Box& box : boxes) {
    const std::vector<std::uint8_t> png = host::render::encode_png(cut(picture, box));
    header["rects"].push_back(
        {{"x", box.x}, {"y", box.y}, {"width", box.width}, {"height", box.height}, {"bytes", png.size()}});
    pngs.append(png.begin(), png.end());
  }
  const std::string text = header.dump();
  const auto length = std::uint32_t(text.size());
  std::string message;
  // Lowest byte first: a header of 300 bytes (0x12C) gives 2C 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) message.push_back(char((length >> shift) & 0xFF));
  return message + text + pngs;
}

}  // namespace live
