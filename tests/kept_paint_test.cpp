// What the renderer keeps from one paint to the next (a turned element's
// rows, a string's glyphs) gives the pixels that working them out anew
// gives, whatever changed in between.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/records.h"
#include "host/render/glyph_row.h"
#include "host/render/paint.h"
#include "host/render/renderer.h"
#include "host/render/text.h"
#include "host/render/turn.h"

namespace {

using host::Rgba;

// A picture of random opaque pixels.
host::Image noise(int width, int height, std::uint32_t seed) {
  host::Image picture(width, height);
  for (Rgba& pixel : picture.pixels) {
    seed = seed * 1664525u + 1013904223u;
    pixel = {std::uint8_t(seed >> 8), std::uint8_t(seed >> 16), std::uint8_t(seed >> 24), 255};
  }
  return picture;
}

TEST(KeptRows, PaintAsRowsWorkedOutAnewWhateverChangedBetween) {
  // A card: a plain middle within a ring of varied texels, seen through a
  // round window with a hole, turned, moved and clipped in turn, on two
  // sizes of picture. Each paint with rows kept from the paints before must
  // equal one that works its rows out for itself.
  host::Image bitmap(24, 24);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      const double r = std::hypot(x - 11.5, y - 11.5);
      bitmap.at(x, y) = r < 8 ? Rgba{200, 180, 40, 255} : Rgba{std::uint8_t(x * 10), std::uint8_t(y * 10), 90, 255};
    }
  }
  host::Image window(30, 30, {0, 0, 0, 255});
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      const double r = std::hypot(x - 14.5, y - 14.5);
      if (r < 14 && !(x == 20 && y > 10 && y < 16)) window.at(x, y) = {255, 255, 255, 255};
    }
  }
  const host::render::Texture texture(bitmap);
  const host::render::Opening opening(window);
  const auto card = [](double degrees, double shift) {
    const host::render::Turn turn = host::render::turn_by(degrees);
    const double c = 16.5, scale = 0.8;
    return host::render::TexelMap{scale * turn.cos, -scale * turn.sin, scale * turn.sin, scale * turn.cos,
                                  scale * (c - (turn.cos * c - turn.sin * c) - shift) + 12,
                                  scale * (c - (turn.sin * c + turn.cos * c)) + 12};
  };
  struct Step {
    double degrees, shift;
    int window_x, window_y, width;
    host::render::PixelBox clip;  // empty: the whole picture
  };
  const Step steps[] = {
      {287.3, 0, 2, 2, 40, {}},          {287.3, 0, 2, 2, 40, {10, 8, 20, 30}}, {287.3, 0, 2, 2, 40, {0, 25, 40, 29}},
      {288.2, 0, 2, 2, 40, {5, 5, 17, 17}}, {288.2, 0.5, 2, 2, 40, {}},        {288.2, 0.5, 3, 2, 40, {}},
      {288.2, 0.5, 3, 2, 34, {}},        {288.2, 0.5, 3, 2, 34, {12, 0, 30, 40}}, {45, 0, 2, 2, 40, {}},
      {287.3, 0, 2, 2, 40, {1, 1, 39, 39}},
  };
  host::render::TurnedRows kept;
  for (const Step& step : steps) {
    const host::render::TexelMap map = card(step.degrees, step.shift);
    const host::render::Window through{opening, step.window_x, step.window_y};
    host::Image with_kept = noise(step.width, 40, 7), anew = with_kept;
    const host::render::PixelBox clip = step.clip.empty() ? host::render::whole(anew) : step.clip;
    for (const host::render::Brightness brightness : {host::render::as_drawn, host::render::night_brightness}) {
      host::render::paint_texture(with_kept, texture, map, &through, brightness, clip, &kept);
      host::render::paint_texture(anew, texture, map, &through, brightness, clip);
      ASSERT_EQ(with_kept.pixels, anew.pixels) << step.degrees << " degrees, shifted " << step.shift << ", window at "
                                               << step.window_x << ", " << step.window_y << ", " << step.width
                                               << " wide, brightness " << brightness;
    }
  }
}

TEST(GlyphRow, EveryPixelIsItsShadeLaidOverItAndOnlyWithinTheClip) {
  // Glyph rows of every length up to 40 (clear, wholly inked and partly
  // covered runs of eight, and a tail), two of them overlapping, over
  // random pixels: four at a time or one, each pixel must come out as its
  // shade laid over it, the later glyph over the earlier, and nothing
  // outside the clip may change.
  std::uint32_t seed = 99;
  const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  host::render::Shades shades;
  for (std::uint32_t cover = 0; cover < 256; ++cover) shades[cover] = host::render::covered(0xFF30C0E0, cover);
  for (int width = 1; width <= 40; ++width) {
    std::vector<std::uint8_t> coverage(std::size_t(width) * 3);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
      const std::uint32_t kind = (i / 8 + next()) % 4;
      coverage[i] = kind == 0 ? 0 : kind == 1 ? 255 : std::uint8_t(next());
    }
    const host::render::PixelBox clip{3, 1, 3 + width, 4};
    host::Image picture = noise(width + 8, 6, next()), expected = picture;
    host::render::GlyphRow row;
    row.add(2, 0, coverage.data(), width, 3, std::size_t(width));
    row.add(4, 1, coverage.data(), width, 3, std::size_t(width));
    row.paint(picture, shades, clip);
    for (const auto& [x0, y0] : {std::pair{2, 0}, std::pair{4, 1}}) {
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < width; ++x) {
          const int px = x0 + x, py = y0 + y;
          if (px < clip.left || px >= clip.right || py < clip.top || py >= clip.bottom) continue;
          const host::render::Word under = host::render::word_of(expected.at(px, py));
          host::render::store(expected.at(px, py),
                              host::render::over(under, shades[coverage[std::size_t(y * width + x)]]));
        }
      }
    }
    ASSERT_EQ(picture.pixels, expected.pixels) << width << " pixels wide";
  }
}

TEST(KeptStrings, PaintAsStringsLaidOutAnewWhateverChangedBetween) {
  // One string element painted again and again by one painter, its text,
  // lighting, place, box, format, colour and face changed in turn and
  // changed back: each picture must be the one a painter that has never
  // seen the string draws.
  frame::StringElement element{};
  element.header.kind = frame::kind_string;
  element.header.position_x = 4;
  element.header.position_y = 3;
  element.box_width = 60;
  element.box_height = 20;
  element.colours[0] = 0x00FFFFFF;
  std::strcpy(element.font_face, "Arial");
  element.font_weight = 400;
  element.max_string_length = 6;
  element.text_format = 0x25;
  struct Step {
    const char* what;
    void (*change)(frame::StringElement&);
    const char* text;
    host::render::Brightness brightness;
  };
  const Step steps[] = {
      {"first", [](frame::StringElement&) {}, "W/Vj", host::render::as_drawn},
      {"again", [](frame::StringElement&) {}, "W/Vj", host::render::as_drawn},
      {"text", [](frame::StringElement&) {}, "W/Vk", host::render::as_drawn},
      {"lighting", [](frame::StringElement&) {}, "W/Vk", host::render::night_brightness},
      {"place", [](frame::StringElement& e) { e.header.position_x = 7; }, "W/Vk", host::render::night_brightness},
      {"box", [](frame::StringElement& e) { e.box_width = 40; }, "W/Vk", host::render::night_brightness},
      {"format", [](frame::StringElement& e) { e.text_format = 0x22; }, "W/Vk", host::render::night_brightness},
      {"colour", [](frame::StringElement& e) { e.colours[0] = 0x000080FF; }, "W/Vk", host::render::night_brightness},
      {"face", [](frame::StringElement& e) { std::strcpy(e.font_face, "Courier New"); }, "W/Vk",
       host::render::night_brightness},
      {"all back", [](frame::StringElement& e) {
         e.header.position_x = 4;
         e.box_width = 60;
         e.text_format = 0x25;
         e.colours[0] = 0x00FFFFFF;
         std::strcpy(e.font_face, "Arial");
       }, "W/Vj", host::render::as_drawn},
  };
  const std::unique_ptr<host::render::TextPainter> kept = host::render::system_text_painter();
  for (const Step& step : steps) {
    step.change(element);
    host::Image with_kept = noise(72, 28, 3), anew = with_kept;
    kept->paint(with_kept, element, step.text, step.brightness, host::render::whole(with_kept));
    host::render::system_text_painter()->paint(anew, element, step.text, step.brightness, host::render::whole(anew));
    ASSERT_NE(anew.pixels, noise(72, 28, 3).pixels) << step.what << ": the text is drawn";
    ASSERT_EQ(with_kept.pixels, anew.pixels) << step.what;
  }
}

}  // namespace
