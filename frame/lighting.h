// Lit and unlit switching. A gauge lists three sets of elements; the one
// routine below switches them for an electrical state word.
#pragma once

#include <cstdint>
#include <span>

#include "frame/records.h"

namespace frame {

using ElementSet = std::span<ElementHeader* const>;

struct LightingSets {
  ElementSet lit;             // bit 2 set while lit
  ElementSet lit_variants;    // shown while lit
  ElementSet unlit_variants;  // shown while unlit

  constexpr bool empty() const { return lit.empty() && lit_variants.empty() && unlit_variants.empty(); }
};

// State 0 is unlit, any other value lit. Always asks the host to draw the
// whole gauge, from root, anew.
void update_lighting(ElementHeader* root, const LightingSets& sets, std::int32_t state);

void clear_flags(ElementHeader* element, std::uint32_t bits);
void show(ElementHeader* element, bool visible);

}  // namespace frame
