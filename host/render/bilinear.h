// The inner step of drawing a turned or scaled element: four texels
// blended bilinearly, dimmed, and laid over a pixel of the picture. On x86
// (both of the host's targets) it works on the four channels at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// What the samples of one element's spans share: its texels, the step
// from each sample to the next along a picture row (in 32.32 fixed point)
// and the brightness.
struct SampleSteps {
  TexelRows texels;
  std::int64_t du, dv;
  Brightness brightness;
};

// count samples along a picture row from row on, the first at texel
// coordinates (fu, fv); shows, when not null, says which of them a window
// lets show.
struct SampleSpan {
  Rgba* row;
  const std::uint8_t* shows;
  int count;
  std::int64_t fu, fv;
};

#if defined(__SSE2__)
namespace four_samples {

// Two pixels' weights, each in the four lanes of its pixel.
inline __m128i weights(Word first, Word second) {
  const __m128i both = _mm_cvtsi32_si128(int(first | second << 16));
  const __m128i paired = _mm_unpacklo_epi16(both, both);
  return _mm_unpacklo_epi32(paired, paired);
}

// (a × (256 - weight) + b × weight) / 256, rounded down, in each lane.
inline __m128i blend(__m128i a, __m128i b, __m128i weight) {
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), weight);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, weight)), 8);
}

// Two pixels' premultiplied colours, dimmed, laid over what is under them.
inline __m128i lay_two(__m128i colour, __m128i under, Brightness brightness) {
  if (brightness != as_drawn) {
    const short level = short(brightness);
    colour =
        _mm_srli_epi16(_mm_mullo_epi16(colour, _mm_set_epi16(256, level, level, level, 256, level, level, level)), 8);
  }
  const __m128i coverage =
      _mm_shufflehi_epi16(_mm_shufflelo_epi16(colour, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), coverage);
  return _mm_add_epi16(colour, _mm_srli_epi16(_mm_mullo_epi16(under, keep), 8));
}

}  // namespace four_samples
#endif

// Samples count pixels of a picture row, the first at texel coordinates
// (fu, fv) in 32.32 fixed point, each next one a step (du, dv) further on;
// shows, when not null, says which of them a window lets show. Four pixels
// a step with SSE2, in the very arithmetic of lay_sample, so each pixel
// comes out as lay_sample gives it; the flat-texel shortcut is not needed
// when no pixel branches.
inline void sample_row(Rgba* row, const std::uint8_t* shows, int count, TexelRows texels, std::int64_t fu,
                       std::int64_t fv, std::int64_t du, std::int64_t dv, Brightness brightness) {
#if defined(__SSE2__)
  if (count >= 4) {
    const __m128i zero = _mm_setzero_si128();
    const auto load = [row](int first) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + first)); };
    // The four pixels from step first on, the first at (u, v), laid over
    // under (the row's four pixels there).
    const auto lay_four = [&](int first, std::int64_t u, std::int64_t v, __m128i under) {
      __m128i top[4], bottom[4];
      Word right[4], down[4];
      for (int k = 0; k < 4; ++k, u += du, v += dv) {
        const Word* upper = texels.origin + (v >> 32) * texels.stride + (u >> 32);
        top[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper));
        bottom[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper + texels.stride));
        right[k] = Word(u >> 24) & 0xFF;
        down[k] = Word(v >> 24) & 0xFF;
      }
      // Left texels of the four pixels in one register, right ones in another.
      const __m128i top01 = _mm_unpacklo_epi32(top[0], top[1]), top23 = _mm_unpacklo_epi32(top[2], top[3]);
      const __m128i bottom01 = _mm_unpacklo_epi32(bottom[0], bottom[1]),
                    bottom23 = _mm_unpacklo_epi32(bottom[2], bottom[3]);
      const __m128i top_left = _mm_unpacklo_epi64(top01, top23), top_right = _mm_unpackhi_epi64(top01, top23);
      const __m128i bottom_left = _mm_unpacklo_epi64(bottom01, bottom23),
                    bottom_right = _mm_unpackhi_epi64(bottom01, bottom23);
      __m128i laid[2];
      for (int half = 0; half < 2; ++half) {
        const auto widen = [&](__m128i texels4) {
          return half == 0 ? _mm_unpacklo_epi8(texels4, zero) : _mm_unpackhi_epi8(texels4, zero);
        };
        const __m128i across = four_samples::weights(right[2 * half], right[2 * half + 1]);
        const __m128i downward = four_samples::weights(down[2 * half], down[2 * half + 1]);
        const __m128i left = four_samples::blend(widen(top_left), widen(bottom_left), downward);
        const __m128i right_column = four_samples::blend(widen(top_right), widen(bottom_right), downward);
        laid[half] = four_samples::lay_two(four_samples::blend(left, right_column, across), widen(under), brightness);
      }
      __m128i result = _mm_packus_epi16(laid[0], laid[1]);
      if (shows != nullptr) {
        Word shown;
        std::memcpy(&shown, shows + first, sizeof shown);
        __m128i hidden = _mm_cmpeq_epi8(_mm_cvtsi32_si128(int(shown)), zero);
        hidden = _mm_unpacklo_epi8(hidden, hidden);
        hidden = _mm_unpacklo_epi16(hidden, hidden);
        result = _mm_or_si128(_mm_and_si128(hidden, under), _mm_andnot_si128(hidden, result));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + first), result);
    };
    // The row ends on the four pixels before its end, which may overlap
    // the last full step: they are laid over the pixels as they were
    // before the row, read before any is written, so the pixels of the
    // overlap come out as the full step gave them.
    const int last = count - 4;
    const __m128i last_under = load(last);
    int i = 0;
    for (; i < last; i += 4, fu += 4 * du, fv += 4 * dv) lay_four(i, fu, fv, load(i));
    lay_four(last, fu + (last - i) * du, fv + (last - i) * dv, last_under);
    return;
  }
#endif
  for (int i = 0; i < count; ++i, fu += du, fv += dv) {
    if (shows != nullptr && shows[i] == 0) continue;
    const Word* upper = texels.origin + (fv >> 32) * texels.stride + (fu >> 32);
    lay_sample(row[i], upper, std::size_t(texels.stride), Word(fu >> 24) & 0xFF, Word(fv >> 24) & 0xFF, brightness);
  }
}

// Samples each span as sample_row samples its row.
inline void sample_spans(const SampleSpan* spans, int count, const SampleSteps& steps) {
  for (int i = 0; i < count; ++i) {
    const SampleSpan& span = spans[i];
    sample_row(span.row, span.shows, span.count, steps.texels, span.fu, span.fv, steps.du, steps.dv, steps.brightness);
  }
}

}  // namespace host::render
