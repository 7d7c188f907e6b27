// What the art program draws: per module, its bitmaps (drawn from code with
// cairo) and its sounds (synthesised), each under its resource id or name.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace art {

struct Colour {
  double r, g, b;  // 0 to 1
};

// Pure black is transparent in every element but a background, so art draws
// its visible black as this near-black.
constexpr Colour near_black = {16 / 255.0, 16 / 255.0, 16 / 255.0};

struct BitmapArt {
  std::int32_t id;
  int width, height;
  void (*draw)(cairo_t* cr, int width, int height);
  // Anti-aliased edges of a transparent image are blended over this colour,
  // the face the element is drawn over.
  Colour matte = near_black;
};

struct SoundArt {
  const char* name;
  std::vector<std::uint8_t> (*make)();  // a complete WAVE file
};

struct ModuleArt {
  const char* module;
  std::span<const BitmapArt> bitmaps;
  std::span<const SoundArt> sounds;
};

// Every module's art, in gauges.cpp.
std::span<const ModuleArt> all_modules();

}  // namespace art
