#include "host/render/glyph_row.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host::render {
namespace {

// Lays count pixels of a glyph row in the ink whose shades are given. The
// shade of no coverage is clear and that of full coverage the opaque ink,
// so every pixel is its shade laid over it, which SSE2 does four at a time
// in the very arithmetic of over. Most of a glyph's box is clear or wholly
// inked: eight pixels at a time are first asked whether they are all the
// one or the other.
void lay_glyph_row(Rgba* row, const std::uint8_t* coverage, int count, const Shades& shades) {
  const Word ink = shades[255];
  const auto lay_one = [&](int x) { store(row[x], over(word_of(row[x]), shades[coverage[x]])); };
  const auto lay_four = [&](int x) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i shade = _mm_setr_epi32(int(shades[coverage[x]]), int(shades[coverage[x + 1]]),
                                         int(shades[coverage[x + 2]]), int(shades[coverage[x + 3]]));
    const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    const auto two = [&](__m128i shades2, __m128i under2) {
      const __m128i coverage2 =
          _mm_shufflehi_epi16(_mm_shufflelo_epi16(shades2, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
      const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), coverage2);
      return _mm_add_epi16(shades2, _mm_srli_epi16(_mm_mullo_epi16(under2, keep), 8));
    };
    const __m128i low = two(_mm_unpacklo_epi8(shade, zero), _mm_unpacklo_epi8(under, zero));
    const __m128i high = two(_mm_unpackhi_epi8(shade, zero), _mm_unpackhi_epi8(under, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(low, high));
#else
    for (int k = 0; k < 4; ++k) lay_one(x + k);
#endif
  };
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, coverage + x, sizeof eight);
    if (eight == 0) continue;
    if (eight == ~std::uint64_t{0}) {
      for (int k = 0; k < 8; ++k) store(row[x + k], ink);
      continue;
    }
    lay_four(x);
    lay_four(x + 4);
  }
  for (; x < count; ++x) lay_one(x);
}

}  // namespace

void GlyphRow::add(int x, int y, const std::uint8_t* coverage, int width, int rows, std::size_t stride) {
  glyphs_.push_back({{x, y, x + width, y + rows}, coverage, stride});
}

void GlyphRow::paint(Image& picture, const Shades& shades, const PixelBox& clip) const {
  for (const Placed& glyph : glyphs_) {
    const PixelBox part = intersection(glyph.box, clip);
    if (part.empty()) continue;
    const std::uint8_t* coverage = glyph.coverage + std::size_t(part.top - glyph.box.top) * glyph.stride +
                                   std::size_t(part.left - glyph.box.left);
    for (int y = part.top; y < part.bottom; ++y, coverage += glyph.stride) {
      lay_glyph_row(&picture.at(part.left, y), coverage, part.right - part.left, shades);
    }
  }
}

}  // namespace host::render
