// Eight samples a step with AVX2, for processors that have it (the native
// host asks at run time). The arithmetic is lay_sample's, lane for lane, so
// each pixel comes out as the SSE2 and scalar steps give it.
#include "host/render/bilinear_avx2.h"

#include <immintrin.h>

#include <cstring>

namespace host::render {
namespace {

// A pixel's four channels in the 16-bit lanes of its own 64-bit lane.
__m256i widen_left(__m256i pairs) {
  return _mm256_shuffle_epi8(pairs, _mm256_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1, 0, -1, 1,
                                                     -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1));
}
__m256i widen_right(__m256i pairs) {
  return _mm256_shuffle_epi8(pairs, _mm256_setr_epi8(4, -1, 5, -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1, 4, -1,
                                                     5, -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1));
}
// Bits 24 to 31 of each 64-bit coordinate, the sample's weight, in the four
// lanes of its pixel.
__m256i weight_of(__m256i fixed) {
  return _mm256_shuffle_epi8(fixed, _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 11, -1, 11, -1, 11, -1, 11, -1, 3, -1, 3,
                                                     -1, 3, -1, 3, -1, 11, -1, 11, -1, 11, -1, 11, -1));
}

__m256i blend(__m256i a, __m256i b, __m256i weight) {
  const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(256), weight);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, keep), _mm256_mullo_epi16(b, weight)), 8);
}

// Two texels side by side from each of four places, as one register.
__m256i pairs(const Word* const upper[4], std::ptrdiff_t below) {
  const auto pair = [&](int k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper[k] + below)); };
  return _mm256_set_m128i(_mm_unpacklo_epi64(pair(2), pair(3)), _mm_unpacklo_epi64(pair(0), pair(1)));
}

struct Sampler {
  std::ptrdiff_t stride;
  __m256i level;  // brightness for the colour lanes, 256 for coverage
  bool dim;

  // Four pixels whose upper-left texels are at upper, at the fixed-point
  // coordinates u and v (for their weights), laid over under (four pixels,
  // widened).
  __m256i four(const Word* const upper[4], __m256i u, __m256i v, __m256i under) const {
    // No branch on clear or flat texels: at the edges of a needle it would
    // be guessed wrong too often to pay.
    const __m256i top = pairs(upper, 0), bottom = pairs(upper, stride);
    const __m256i down = weight_of(v);
    const __m256i left = blend(widen_left(top), widen_left(bottom), down);
    const __m256i right = blend(widen_right(top), widen_right(bottom), down);
    __m256i colour = blend(left, right, weight_of(u));
    if (dim) colour = _mm256_srli_epi16(_mm256_mullo_epi16(colour, level), 8);
    const __m256i coverage =
        _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(colour, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(256), coverage);
    return _mm256_add_epi16(colour, _mm256_srli_epi16(_mm256_mullo_epi16(under, keep), 8));
  }
};

}  // namespace

void sample_row_avx2(Rgba* row, const std::uint8_t* shows, int count, TexelRows texels, std::int64_t fu,
                     std::int64_t fv, std::int64_t du, std::int64_t dv, Brightness brightness) {
  const short level = short(brightness);
  const Sampler sampler{texels.stride,
                        _mm256_setr_epi16(level, level, level, 256, level, level, level, 256, level, level, level, 256,
                                          level, level, level, 256),
                        brightness != as_drawn};
  // The weights come from the coordinates in vector lanes, the texels'
  // addresses from the same coordinates stepped alongside in scalars: loads
  // from four places are quicker than a gather.
  __m256i u = _mm256_setr_epi64x(fu, fu + du, fu + 2 * du, fu + 3 * du);
  __m256i v = _mm256_setr_epi64x(fv, fv + dv, fv + 2 * dv, fv + 3 * dv);
  const __m256i u_step = _mm256_set1_epi64x(4 * du), v_step = _mm256_set1_epi64x(4 * dv);
  // Pixels from left on are not sampled: their texels are read from the
  // last place that is (so no read leaves the texture; a group with none
  // keeps the last of the group before), and they are neither read nor
  // written in the picture.
  const auto next_four = [&](const Word* upper[4], int left) {
    for (int k = 0; k < 4; ++k, fu += du, fv += dv) {
      if (k < left) {
        upper[k] = texels.origin + (fv >> 32) * texels.stride + (fu >> 32);
      } else {
        upper[k] = upper[k > 0 ? k - 1 : 3];
      }
    }
  };
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (int i = 0; i < count; i += 8) {
    const int left = count - i;
    const Word* upper[4];
    Rgba* pixels = row + i;
    const __m256i wanted = _mm256_cmpgt_epi32(_mm256_set1_epi32(left), lanes);
    const __m256i under = left >= 8 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels))
                                    : _mm256_maskload_epi32(reinterpret_cast<const int*>(pixels), wanted);
    next_four(upper, left);
    const __m256i first = sampler.four(upper, u, v, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(under)));
    u = _mm256_add_epi64(u, u_step);
    v = _mm256_add_epi64(v, v_step);
    next_four(upper, left - 4);
    const __m256i second = sampler.four(upper, u, v, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(under, 1)));
    u = _mm256_add_epi64(u, u_step);
    v = _mm256_add_epi64(v, v_step);
    __m256i result = _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), _MM_SHUFFLE(3, 1, 2, 0));
    if (shows != nullptr) {
      std::uint64_t shown = 0;
      std::memcpy(&shown, shows + i, std::size_t(left >= 8 ? 8 : left));
      const __m256i flags = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(shown)));
      result = _mm256_blendv_epi8(result, under, _mm256_cmpeq_epi32(flags, _mm256_setzero_si256()));
    }
    if (left >= 8) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels), result);
    } else {
      _mm256_maskstore_epi32(reinterpret_cast<int*>(pixels), wanted, result);
    }
  }
}

bool has_avx2() {
  static const bool present = __builtin_cpu_supports("avx2");
  return present;
}

}  // namespace host::render
