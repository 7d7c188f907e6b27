#include "datasheet/area_picture.h"

#include <algorithm>
#include <string>

namespace tools::datasheet {
namespace {

constexpr int scale = area_picture_scale;

// Digits 3 pixels wide and 5 high, a row of three bits to a line, the top
// row in the highest bits.
constexpr std::uint16_t digit_rows[10] = {
    0b111'101'101'101'111, 0b010'110'010'010'111, 0b111'001'111'100'111, 0b111'001'111'001'111, 0b101'101'111'001'001,
    0b111'100'111'001'111, 0b111'100'111'101'111, 0b111'001'001'001'001, 0b111'101'111'101'111, 0b111'101'111'001'111,
};
// Each pixel of a digit is drawn as a square of this many picture pixels.
constexpr int digit_pixel = 2;
constexpr int digit_width = 3 * digit_pixel, digit_height = 5 * digit_pixel, digit_gap = digit_pixel;
constexpr int tag_padding = 2;

void fill(host::Image& image, host::Box box, host::Rgba colour) {
  const host::Box clipped = host::intersected(box, {0, 0, image.width, image.height});
  for (int y = clipped.y; y < clipped.y + clipped.height; ++y) {
    for (int x = clipped.x; x < clipped.x + clipped.width; ++x) image.at(x, y) = colour;
  }
}

void outline(host::Image& image, host::Box box) {
  fill(image, {box.x, box.y, box.width, 1}, outline_colour);
  fill(image, {box.x, box.y + box.height - 1, box.width, 1}, outline_colour);
  fill(image, {box.x, box.y, 1, box.height}, outline_colour);
  fill(image, {box.x + box.width - 1, box.y, 1, box.height}, outline_colour);
}

void tag(host::Image& image, int x, int y, int number) {
  const std::string digits = std::to_string(number);
  const int width = int(digits.size()) * (digit_width + digit_gap) - digit_gap + 2 * tag_padding;
  const int height = digit_height + 2 * tag_padding;
  // Kept on the picture, as far as it fits.
  x = std::max(0, std::min(x, image.width - width));
  y = std::max(0, std::min(y, image.height - height));
  fill(image, {x, y, width, height}, outline_colour);
  int left = x + tag_padding;
  for (const char digit : digits) {
    const std::uint16_t rows = digit_rows[digit - '0'];
    for (int row = 0; row < 5; ++row) {
      for (int column = 0; column < 3; ++column) {
        if ((rows >> (14 - 3 * row - column) & 1) == 0) continue;
        fill(image, {left + column * digit_pixel, y + tag_padding + row * digit_pixel, digit_pixel, digit_pixel},
             number_colour);
      }
    }
    left += digit_width + digit_gap;
  }
}

}  // namespace

host::Image outlined_areas(const host::Image& picture, const std::vector<Area>& areas) {
  host::Image image(picture.width * scale, picture.height * scale);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) image.at(x, y) = picture.at(x / scale, y / scale);
  }
  const host::Box whole = {0, 0, image.width, image.height};
  const auto scaled = [](const host::Box& box) {
    return host::Box{box.x * scale, box.y * scale, box.width * scale, box.height * scale};
  };
  for (const Area& area : areas) outline(image, scaled(area.box));
  // Tags after every outline, so that no outline crosses a number.
  for (const Area& area : areas) {
    const host::Box shown = host::intersected(scaled(area.box), whole);
    if (shown.empty()) continue;
    tag(image, shown.x + 1, shown.y + 1, area.number);
  }
  return image;
}

}  // namespace tools::datasheet
