// The inner step of drawing a turned or scaled element: four texels
// blended bilinearly, dimmed, and laid over a pixel of the picture. On x86
// (both of the host's targets) it works on the four channels at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/render/pixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host::render {

// The texels at upper[0], upper[1] and a stride below, weighted right and
// down from 0 to 255 (of 256).
inline void lay_sample(Rgba& pixel, const Word* upper, std::size_t stride, Word right, Word down,
                       Brightness brightness) {
  // Most of a needle's bitmap is clear around the pointer, and most of a
  // card or a pointer is flat colour: four equal texels need no blending.
  const Word first = upper[0];
  if (first == upper[1] && first == upper[stride] && first == upper[stride + 1]) {
    lay(pixel, first, brightness);
    return;
  }
#if defined(__SSE2__)
  // Each channel in a 16-bit lane: a product of 255 and a weight of 256 fits.
  const __m128i zero = _mm_setzero_si128();
  const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper)), zero);
  const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper + stride)), zero);
  const __m128i columns = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - down))),
                                                       _mm_mullo_epi16(bottom, _mm_set1_epi16(short(down)))),
                                         8);
  const __m128i across = _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - right)), _mm_set1_epi16(short(right)));
  const __m128i weighted = _mm_mullo_epi16(columns, across);
  __m128i colour = _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
  if (brightness != as_drawn) {
    const short level = short(brightness);
    colour = _mm_srli_epi16(_mm_mullo_epi16(colour, _mm_set_epi16(0, 0, 0, 0, 256, level, level, level)), 8);
  }
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), _mm_shufflelo_epi16(colour, _MM_SHUFFLE(3, 3, 3, 3)));
  const __m128i under = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(word_of(pixel))), zero);
  const __m128i laid = _mm_add_epi16(colour, _mm_srli_epi16(_mm_mullo_epi16(under, keep), 8));
  store(pixel, Word(_mm_cvtsi128_si32(_mm_packus_epi16(laid, laid))));
#else
  lay(pixel, mix(mix(upper[0], upper[1], right), mix(upper[stride], upper[stride + 1], right), down), brightness);
#endif
}

// A texture's texels from texel (0, 0), rows a stride apart.
struct TexelRows {
  const Word* origin;
  std::ptrdiff_t stride;
};

// Samples count pixels of a picture row, the first at texel coordinates
// (fu, fv) in 32.32 fixed point, each next one a step (du, dv) further on;
// shows, when not null, says which of them a window lets show.
inline void sample_row(Rgba* row, const std::uint8_t* shows, int count, TexelRows texels, std::int64_t fu,
                       std::int64_t fv, std::int64_t du, std::int64_t dv, Brightness brightness) {
  for (int i = 0; i < count; ++i, fu += du, fv += dv) {
    if (shows != nullptr && shows[i] == 0) continue;
    const Word* upper = texels.origin + (fv >> 32) * texels.stride + (fu >> 32);
    lay_sample(row[i], upper, std::size_t(texels.stride), Word(fu >> 24) & 0xFF, Word(fv >> 24) & 0xFF, brightness);
  }
}

}  // namespace host::render
