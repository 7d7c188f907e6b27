// What the art program draws: per module, its bitmaps (drawn from code with
// cairo) and its sounds (synthesised), each under its resource id or name.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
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

// Each module's art registers itself as the program starts, from a static
// Registration in its own art.cpp; the program finds it by module name.
struct Registration {
  explicit Registration(const ModuleArt& module);
};
std::span<const ModuleArt> all_modules();

// Whether an art table draws exactly the bitmap ids, or makes exactly the
// sounds, that a module's resources header lists, in the same order: each
// module's art checks it at compile time, since the module's resource list
// is made from its art.
constexpr bool draws_exactly(std::span<const BitmapArt> art, std::span<const std::int32_t> ids) {
  if (art.size() != ids.size()) return false;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (art[i].id != ids[i]) return false;
  }
  return true;
}

constexpr bool makes_exactly(std::span<const SoundArt> art, std::span<const char* const> names) {
  if (art.size() != names.size()) return false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (std::string_view(art[i].name) != names[i]) return false;
  }
  return true;
}

}  // namespace art
