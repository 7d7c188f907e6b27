// Eight samples a step with AVX2, for processors that have it (the native
// host asks at run time). The arithmetic is lay_sample's, lane for lane, so
// each pixel comes out as the SSE2 and scalar steps give it.
#include "host/render/bilinear_avx2.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace host::render {
namespace {

// Every step below is forced inline: in the row's loop GCC would call some
// of them, passing registers through memory, for a tenth of the time.
//
// The eight pixels of a step are taken as two fours, the even pixels (0, 2,
// 4, 6) and the odd ones, each pixel in a 64-bit lane: its coordinates are
// 64 bits wide, and four channels of 16 bits fill the lane. The two fours
// pack back into the row's order with one shuffle within each half.

// A pixel's four channels in the 16-bit lanes of its own 64-bit lane.
[[gnu::always_inline]] inline __m256i widen_left(__m256i pairs) {
  return _mm256_shuffle_epi8(pairs, _mm256_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1, 0, -1, 1,
                                                     -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1));
}
[[gnu::always_inline]] inline __m256i widen_right(__m256i pairs) {
  return _mm256_shuffle_epi8(pairs, _mm256_setr_epi8(4, -1, 5, -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1, 4, -1,
                                                     5, -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1));
}
// Bits 24 to 31 of each 64-bit coordinate, the sample's weight, times 128
// in the four lanes of its pixel: the weight's byte lands in bits 8 to 15
// of each lane, and one shift halves it.
[[gnu::always_inline]] inline __m256i weight128_of(__m256i fixed) {
  const __m256i weight256 =
      _mm256_shuffle_epi8(fixed, _mm256_setr_epi8(-1, 3, -1, 3, -1, 3, -1, 3, -1, 11, -1, 11, -1, 11, -1, 11, -1, 3, -1,
                                                  3, -1, 3, -1, 3, -1, 11, -1, 11, -1, 11, -1, 11));
  return _mm256_srli_epi16(weight256, 1);
}

// (a × (256 - w) + b × w) / 256 rounded down, as a + (b - a) × w / 256
// rounded down: 2 (b - a) and 128 w fit a signed 16-bit lane, and the high
// half of their product is that quotient. One multiply where the plain
// blend takes two, to the same bits.
[[gnu::always_inline]] inline __m256i blend(__m256i a, __m256i b, __m256i weight128) {
  const __m256i difference = _mm256_sub_epi16(b, a);
  return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_add_epi16(difference, difference), weight128));
}

// Lanes of all ones for the pixels among eight, or four, that a window
// hides.
[[gnu::always_inline]] inline __m256i hidden(std::uint64_t shown) {
  return _mm256_cmpeq_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(shown))),
                            _mm256_setzero_si256());
}
[[gnu::always_inline]] inline __m128i hidden_of_four(const std::uint8_t* shows) {
  Word shown;
  std::memcpy(&shown, shows, sizeof shown);
  return _mm_cmpeq_epi32(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(int(shown))), _mm_setzero_si128());
}

// The brightness for the colour lanes, 256 for coverage.
[[gnu::always_inline]] inline __m256i levels(Brightness brightness) {
  const short level = short(brightness);
  return _mm256_setr_epi16(level, level, level, 256, level, level, level, 256, level, level, level, 256, level, level,
                           level, 256);
}

// Rows of samples a step (du, dv) apart, in 32.32 fixed point; each row's
// first at the texel coordinates (fu, fv) it is given.
struct RowSampler {
  TexelRows texels;
  std::int64_t fu = 0, fv = 0, du, dv;
  // The even and odd lanes' coordinates from those of a step's first
  // pixel, and those of four pixels in a row.
  __m256i u_even, u_odd, v_even, v_odd, u_four, v_four;
  __m256i level;
  bool dim;

  RowSampler(TexelRows rows, std::int64_t u_step, std::int64_t v_step, Brightness brightness)
      : texels(rows),
        du(u_step),
        dv(v_step),
        u_even(_mm256_setr_epi64x(0, 2 * du, 4 * du, 6 * du)),
        u_odd(_mm256_add_epi64(u_even, _mm256_set1_epi64x(du))),
        v_even(_mm256_setr_epi64x(0, 2 * dv, 4 * dv, 6 * dv)),
        v_odd(_mm256_add_epi64(v_even, _mm256_set1_epi64x(dv))),
        u_four(_mm256_setr_epi64x(0, du, 2 * du, 3 * du)),
        v_four(_mm256_setr_epi64x(0, dv, 2 * dv, 3 * dv)),
        level(levels(brightness)),
        dim(brightness != as_drawn) {}

  // Four pixels sampled, from their texel pairs in the rows top and bottom
  // (a pixel's pair in its 64-bit lane) at coordinates u and v (for the
  // weights), and laid over under (the four, widened).
  [[gnu::always_inline]] __m256i four(__m256i top, __m256i bottom, __m256i u, __m256i v, __m256i under) const {
    // No branch on clear or flat texels: at the edges of a needle it would
    // be guessed wrong too often to pay.
    const __m256i down = weight128_of(v);
    const __m256i left = blend(widen_left(top), widen_left(bottom), down);
    const __m256i right = blend(widen_right(top), widen_right(bottom), down);
    __m256i colour = blend(left, right, weight128_of(u));
    if (dim) colour = _mm256_srli_epi16(_mm256_mullo_epi16(colour, level), 8);
    const __m256i coverage =
        _mm256_shuffle_epi8(colour, _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7,
                                                     6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(256), coverage);
    return _mm256_add_epi16(colour, _mm256_srli_epi16(_mm256_mullo_epi16(under, keep), 8));
  }

  // The texel pairs of Count pixels from (u, v) on, pixel k's in lane
  // k / Registers of register k % Registers, in the rows top and bottom.
  // Only the first reach of them need be in the row: the rest read the
  // last one's texels, so that no read leaves the texture. The addresses
  // are worked out in scalars, beside the vector work, each used as soon
  // as it is made, so that few are held at once.
  template <int Count, int Registers>
  [[gnu::always_inline]] void pairs_of(std::int64_t u, std::int64_t v, int reach, __m256i (&top)[Registers],
                                       __m256i (&bottom)[Registers]) const {
    std::int64_t at_u = u, at_v = v;
    const Word* const below = texels.origin + texels.stride;
#pragma GCC unroll 8
    for (int k = 0; k < Count; ++k) {
      const std::ptrdiff_t index = (at_v >> 32) * texels.stride + (at_u >> 32);
      if (k + 1 < reach) {
        at_u += du;
        at_v += dv;
        // Each coordinate a step on from the last, as written: worked out
        // from the step's first, each would take a copy before its shift.
        __asm__("" : "+r"(at_u), "+r"(at_v));
      }
      const __m256i pair_top = broadcast_pair(texels.origin + index), pair_bottom = broadcast_pair(below + index);
      const int half = k % Registers, lane = k / Registers;
      if (lane == 0) {
        top[half] = pair_top;
        bottom[half] = pair_bottom;
      } else {
        top[half] = blend_lane(top[half], pair_top, lane);
        bottom[half] = blend_lane(bottom[half], pair_bottom, lane);
      }
    }
  }

  // The eight pixels from step first on, laid over under (the row's eight
  // pixels there), the first reach of them in the row.
  [[gnu::always_inline]] __m256i eight(int first, int reach, __m256i under) const {
    const std::int64_t u = fu + first * du, v = fv + first * dv;
    __m256i top[2], bottom[2];  // the even pixels' and the odd ones'
    pairs_of<8, 2>(u, v, reach, top, bottom);
    const __m256i u_first = _mm256_set1_epi64x(u), v_first = _mm256_set1_epi64x(v);
    const __m256i paired = _mm256_shuffle_epi32(under, _MM_SHUFFLE(3, 1, 2, 0));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i laid_even = four(top[0], bottom[0], _mm256_add_epi64(u_first, u_even),
                                   _mm256_add_epi64(v_first, v_even), _mm256_unpacklo_epi8(paired, zero));
    const __m256i laid_odd = four(top[1], bottom[1], _mm256_add_epi64(u_first, u_odd),
                                  _mm256_add_epi64(v_first, v_odd), _mm256_unpackhi_epi8(paired, zero));
    return _mm256_shuffle_epi32(_mm256_packus_epi16(laid_even, laid_odd), _MM_SHUFFLE(3, 1, 2, 0));
  }

  // The four pixels from step first on, laid over under (the row's four
  // pixels there), the first reach of them in the row: half the work of
  // eight, for a row's last few.
  [[gnu::always_inline]] __m128i four_in_a_row(int first, int reach, __m128i under) const {
    const std::int64_t u = fu + first * du, v = fv + first * dv;
    __m256i top[1], bottom[1];
    pairs_of<4, 1>(u, v, reach, top, bottom);
    const __m256i laid = four(top[0], bottom[0], _mm256_add_epi64(_mm256_set1_epi64x(u), u_four),
                              _mm256_add_epi64(_mm256_set1_epi64x(v), v_four), _mm256_cvtepu8_epi16(under));
    return _mm_packus_epi16(_mm256_castsi256_si128(laid), _mm256_extracti128_si256(laid, 1));
  }

  // Two texels side by side, in every 64-bit lane: a broadcast load takes
  // no shuffle. The pair lies on a texel's 4-byte boundary, not a double's:
  // it is read by memcpy, which the compiler makes the same one broadcast.
  [[gnu::always_inline]] static __m256i broadcast_pair(const Word* at) {
    std::int64_t pair;
    std::memcpy(&pair, at, sizeof pair);
    return _mm256_set1_epi64x(pair);
  }
  // into with 64-bit lane lane taken from pair.
  [[gnu::always_inline]] static __m256i blend_lane(__m256i into, __m256i pair, int lane) {
    switch (lane) {
      case 1:
        return _mm256_blend_epi32(into, pair, 0x0C);
      case 2:
        return _mm256_blend_epi32(into, pair, 0x30);
      default:
        return _mm256_blend_epi32(into, pair, 0xC0);
    }
  }
};

// One row's samples from (fu, fv) on.
[[gnu::always_inline]] inline void sample_with(RowSampler& sampler, Rgba* row, const std::uint8_t* shows, int count,
                                               std::int64_t fu, std::int64_t fv) {
  sampler.fu = fu;
  sampler.fv = fv;
  const auto load = [row](int first) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + first)); };
  const auto shown_at = [shows](int first) {
    std::uint64_t shown;
    std::memcpy(&shown, shows + first, sizeof shown);
    return shown;
  };
  if (count < 8) {
    // A short row: the lanes past it are neither read nor written.
    const __m256i wanted = _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    alignas(32) Rgba laid[8];
    if (count <= 4) {
      const __m128i under = _mm_maskload_epi32(reinterpret_cast<const int*>(row), _mm256_castsi256_si128(wanted));
      _mm_store_si128(reinterpret_cast<__m128i*>(laid), sampler.four_in_a_row(0, count, under));
    } else {
      const __m256i under = _mm256_maskload_epi32(reinterpret_cast<const int*>(row), wanted);
      _mm256_store_si256(reinterpret_cast<__m256i*>(laid), sampler.eight(0, count, under));
    }
    for (int k = 0; k < count; ++k) {
      if (shows == nullptr || shows[k] != 0) row[k] = laid[k];
    }
    return;
  }
  // A row of eight or more takes whole steps of eight and ends on the four
  // or eight pixels before its end, which may overlap the last whole step:
  // they are laid over the pixels as they were before the row, read before
  // any is written, so the pixels of the overlap come out as the whole step
  // gave them.
  const int whole = count / 8 * 8, left_over = count - whole;
  const int tail = left_over == 0 ? 0 : left_over <= 4 ? 4 : 8;
  const int last = count - tail;
  const __m256i last_eight = tail == 8 ? load(last) : __m256i{};
  const __m128i last_four = tail == 4 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + last)) : __m128i{};
  const auto lay_eight = [&](int first, __m256i under) {
    __m256i result = sampler.eight(first, 8, under);
    if (shows != nullptr) result = _mm256_blendv_epi8(result, under, hidden(shown_at(first)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + first), result);
  };
  for (int i = 0; i < whole; i += 8) lay_eight(i, load(i));
  if (tail == 8) lay_eight(last, last_eight);
  if (tail == 4) {
    __m128i result = sampler.four_in_a_row(last, 4, last_four);
    if (shows != nullptr) {
      result = _mm_blendv_epi8(result, last_four, hidden_of_four(shows + last));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + last), result);
  }
}

}  // namespace

void sample_row_avx2(Rgba* row, const std::uint8_t* shows, int count, TexelRows texels, std::int64_t fu,
                     std::int64_t fv, std::int64_t du, std::int64_t dv, Brightness brightness) {
  const SampleSpan span{row, shows, count, fu, fv};
  sample_spans_avx2(&span, 1, {texels, du, dv, brightness});
}

void sample_spans_avx2(const SampleSpan* spans, int count, const SampleSteps& steps) {
  RowSampler sampler(steps.texels, steps.du, steps.dv, steps.brightness);
  for (int i = 0; i < count; ++i) {
    const SampleSpan& span = spans[i];
    sample_with(sampler, span.row, span.shows, span.count, span.fu, span.fv);
  }
}

bool has_avx2() {
  static const bool present = __builtin_cpu_supports("avx2");
  return present;
}

}  // namespace host::render
