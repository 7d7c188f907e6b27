/*
 * Switches elements between lit and unlit by editing single bits of draw_flags in place, leaving
 * the other bits as they were.
 */
#include "frame/lighting.h"

namespace frame {
namespace {

void set_flags(ElementHeader* element, std::uint32_t bits) { element->draw_flags |= bits; }

}  // namespace

void clear_flags(ElementHeader* element, std::uint32_t bits) { element->draw_flags &= ~bits; }
void show(ElementHeader* element, bool visible) {
  visible ? clear_flags(element, draw_hidden) : set_flags(element, draw_hidden);
}

void update_lighting(ElementHeader* root, const LightingSets& sets, std::int32_t state) {
  const bool lit = state != 0;
  for (ElementHeader* element : sets.lit) lit ? set_flags(element, draw_lit) : clear_flags(element, draw_lit);
  // An element listed in both variant sets follows the second loop: with state 2 it ends hidden.
  for (ElementHeader* element : sets.lit_variants) show(element, lit);
  for (ElementHeader* element : sets.unlit_variants) show(element, !lit);
  clear_flags(root, draw_drawn);
}

}  // namespace frame
