// Pixel arithmetic of the renderer. While a gauge is drawn its picture holds
// premultiplied colour, and a pixel is worked on as one 32-bit word (red in
// the low byte, coverage in the high one) two channels at a time, so laying
// one pixel over another is a few multiplies.
#pragma once

#include <cstdint>
#include <cstring>

#include "host/image.h"

namespace host::render {

static_assert(sizeof(Rgba) == 4, "a pixel is one word");

using Word = std::uint32_t;

// Red and blue, or green and coverage after a shift: two channels of a word
// with room above each for a product with a weight up to 256.
constexpr Word channel_pairs = 0x00FF00FF;

inline Word word_of(const Rgba& pixel) {
  Word word;
  std::memcpy(&word, &pixel, sizeof word);
  return word;
}

inline void store(Rgba& pixel, Word word) { std::memcpy(&pixel, &word, sizeof word); }

constexpr Word coverage_of(Word word) { return word >> 24; }

// How bright an element is drawn under the panel lighting: 256 as drawn.
using Brightness = std::uint32_t;
constexpr Brightness as_drawn = 256;

// The colour channels scaled; the coverage stays.
constexpr Word dimmed(Word word, Brightness brightness) {
  const Word red_blue = (((word & channel_pairs) * brightness) >> 8) & channel_pairs;
  const Word green = ((((word >> 8) & 0xFF) * brightness) >> 8) << 8;
  return red_blue | green | (word & 0xFF000000);
}

// Between a and b, weight 0 (all a) to 256 (all b).
constexpr Word mix(Word a, Word b, Word weight) {
  const Word keep = 256 - weight;
  const Word red_blue = (((a & channel_pairs) * keep + (b & channel_pairs) * weight) >> 8) & channel_pairs;
  const Word green_coverage =
      (((a >> 8) & channel_pairs) * keep + ((b >> 8) & channel_pairs) * weight) & ~channel_pairs;
  return red_blue | green_coverage;
}

// Premultiplied src laid over premultiplied dst. Rounding down keeps every
// channel within 255.
constexpr Word over(Word dst, Word src) {
  const Word keep = 256 - coverage_of(src);
  const Word red_blue = (((dst & channel_pairs) * keep) >> 8) & channel_pairs;
  const Word green_coverage = (((dst >> 8) & channel_pairs) * keep) & ~channel_pairs;
  return src + (red_blue | green_coverage);
}

// Lays a premultiplied colour at a brightness over a pixel of the picture.
inline void lay(Rgba& pixel, Word colour, Brightness brightness) {
  if (colour == 0) return;
  if (brightness != as_drawn) colour = dimmed(colour, brightness);
  store(pixel, coverage_of(colour) == 255 ? colour : over(word_of(pixel), colour));
}

// An opaque colour at a coverage of 0 to 255, premultiplied.
constexpr Word covered(Word colour, Word coverage) { return mix(0, colour | 0xFF000000, coverage + (coverage >> 7)); }

// Straight colour back from premultiplied, for a picture that is not opaque
// everywhere.
void unpremultiply(Image& picture);

}  // namespace host::render
