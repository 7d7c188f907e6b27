// Eight samples a step with AVX2, for processors that have it (the native
// host asks at run time). The arithmetic is lay_sample's, lane for lane, so
// each pixel comes out as the SSE2 and scalar steps give it.
#include "host/render/bilinear_avx2.h"

#include <immintrin.h>

#include <cstring>

namespace host::render {
namespace {

// Every step below is forced inline: in the row's loop GCC would call some
// of them, passing registers through memory, for a tenth of the time.

// A pixel's four channels in the 16-bit lanes of its own 64-bit lane.
[[gnu::always_inline]] inline __m256i widen_left(__m256i pairs) {
  return _mm256_shuffle_epi8(pairs, _mm256_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1, 0, -1, 1,
                                                     -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1));
}
[[gnu::always_inline]] inline __m256i widen_right(__m256i pairs) {
  return _mm256_shuffle_epi8(pairs, _mm256_setr_epi8(4, -1, 5, -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1, 4, -1,
                                                     5, -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1));
}
// Bits 24 to 31 of each 64-bit coordinate, the sample's weight, in the four
// lanes of its pixel.
[[gnu::always_inline]] inline __m256i weight_of(__m256i fixed) {
  return _mm256_shuffle_epi8(fixed, _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 11, -1, 11, -1, 11, -1, 11, -1, 3, -1,
                                                     3, -1, 3, -1, 3, -1, 11, -1, 11, -1, 11, -1, 11, -1));
}

// (a × (256 - w) + b × w) / 256 rounded down, as a + (b - a) × w / 256
// rounded down: 2 (b - a) and 128 w fit a signed 16-bit lane, and the high
// half of their product is that quotient. One multiply where the plain
// blend takes two, to the same bits.
[[gnu::always_inline]] inline __m256i blend(__m256i a, __m256i b, __m256i weight128) {
  const __m256i difference = _mm256_sub_epi16(b, a);
  return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_add_epi16(difference, difference), weight128));
}

// Two texels side by side from each of four places, as one register.
[[gnu::always_inline]] inline __m256i pairs(const Word* const upper[4], std::ptrdiff_t below) {
  const auto two = [&](int k, int l) {
    const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper[k] + below));
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(first), reinterpret_cast<const double*>(upper[l] + below)));
  };
  return _mm256_set_m128i(two(2, 3), two(0, 1));
}

struct Sampler {
  std::ptrdiff_t stride;
  __m256i level;  // brightness for the colour lanes, 256 for coverage
  bool dim;

  // Four pixels whose upper-left texels are at upper, at the fixed-point
  // coordinates u and v (for their weights), laid over under (four pixels,
  // widened).
  [[gnu::always_inline]] __m256i four(const Word* const upper[4], __m256i u, __m256i v, __m256i under) const {
    // No branch on clear or flat texels: at the edges of a needle it would
    // be guessed wrong too often to pay.
    const __m256i top = pairs(upper, 0), bottom = pairs(upper, stride);
    const __m256i down = _mm256_slli_epi16(weight_of(v), 7);
    const __m256i left = blend(widen_left(top), widen_left(bottom), down);
    const __m256i right = blend(widen_right(top), widen_right(bottom), down);
    __m256i colour = blend(left, right, _mm256_slli_epi16(weight_of(u), 7));
    if (dim) colour = _mm256_srli_epi16(_mm256_mullo_epi16(colour, level), 8);
    const __m256i coverage =
        _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(colour, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(256), coverage);
    return _mm256_add_epi16(colour, _mm256_srli_epi16(_mm256_mullo_epi16(under, keep), 8));
  }

  // Eight pixels whose upper-left texels are at upper, the first four at
  // u and v, the second at u4 and v4, over under; where shows (eight
  // flags, when there is a window) is 0 the pixel stays as it is.
  [[gnu::always_inline]] __m256i eight(const Word* const upper[8], __m256i u, __m256i v, __m256i u4, __m256i v4,
                                       __m256i under, const std::uint8_t* shows) const {
    const __m256i first = four(upper, u, v, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(under)));
    const __m256i second = four(upper + 4, u4, v4, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(under, 1)));
    const __m256i result = _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), _MM_SHUFFLE(3, 1, 2, 0));
    if (shows == nullptr) return result;
    std::uint64_t shown;
    std::memcpy(&shown, shows, sizeof shown);
    const __m256i flags = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(shown)));
    return _mm256_blendv_epi8(result, under, _mm256_cmpeq_epi32(flags, _mm256_setzero_si256()));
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
  // addresses from the same coordinates stepped alongside in scalars, which
  // the processor works out beside the vector work: loads from four places
  // are quicker than a gather.
  const auto texel_at = [&texels](std::int64_t u, std::int64_t v) {
    return texels.origin + (v >> 32) * texels.stride + (u >> 32);
  };
  __m256i u = _mm256_setr_epi64x(fu, fu + du, fu + 2 * du, fu + 3 * du);
  __m256i v = _mm256_setr_epi64x(fv, fv + dv, fv + 2 * dv, fv + 3 * dv);
  const __m256i u_step = _mm256_set1_epi64x(4 * du), v_step = _mm256_set1_epi64x(4 * dv);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const Word* upper[8];
    for (int k = 0; k < 8; ++k, fu += du, fv += dv) upper[k] = texel_at(fu, fv);
    Rgba* pixels = row + i;
    const __m256i u4 = _mm256_add_epi64(u, u_step), v4 = _mm256_add_epi64(v, v_step);
    const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels),
                        sampler.eight(upper, u, v, u4, v4, under, shows != nullptr ? shows + i : nullptr));
    u = _mm256_add_epi64(u4, u_step);
    v = _mm256_add_epi64(v4, v_step);
  }
  if (i == count) return;
  // The last pixels, masked: the lanes past the row take the last pixel's
  // coordinates (so no read leaves the texture) and are neither read nor
  // written in the picture.
  const int left = count - i;
  alignas(32) std::int64_t us[8], vs[8];
  const Word* upper[8];
  for (int k = 0; k < 8; ++k) {
    const std::int64_t step = k < left ? k : left - 1;
    us[k] = fu + step * du;
    vs[k] = fv + step * dv;
    upper[k] = texel_at(us[k], vs[k]);
  }
  const auto lanes = [](const std::int64_t* four) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(four)); };
  const __m256i wanted = _mm256_cmpgt_epi32(_mm256_set1_epi32(left), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  Rgba* pixels = row + i;
  const __m256i under = _mm256_maskload_epi32(reinterpret_cast<const int*>(pixels), wanted);
  std::uint8_t shown[8] = {};
  if (shows != nullptr) std::memcpy(shown, shows + i, std::size_t(left));
  _mm256_maskstore_epi32(reinterpret_cast<int*>(pixels), wanted,
                         sampler.eight(upper, lanes(us), lanes(vs), lanes(us + 4), lanes(vs + 4), under,
                                       shows != nullptr ? shown : nullptr));
}

bool has_avx2() {
  static const bool present = __builtin_cpu_supports("avx2");
  return present;
}

}  // namespace host::render
