// The sampling step eight pixels at a time, on x86-64 processors with AVX2
// (the native host asks at run time; the win32 host keeps to SSE2).
#pragma once

#include <cstdint>

#include "host/render/bilinear.h"

namespace host::render {

// Samples as sample_row does.
void sample_row_avx2(Rgba* row, const std::uint8_t* shows, int count, TexelRows texels, std::int64_t fu,
                     std::int64_t fv, std::int64_t du, std::int64_t dv, Brightness brightness);

// Samples each span as sample_row_avx2 samples its row, the steps and
// brightness made ready once for them all.
void sample_spans_avx2(const SampleSpan* spans, int count, const SampleSteps& steps);

bool has_avx2();

}  // namespace host::render
