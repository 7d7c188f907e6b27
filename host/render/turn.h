// The turn of a needle or a card, as the cosine and sine of its angle. The
// two targets' C runtimes compute sines differently in the last bit, and a
// last bit can move a sample's weight, so the host computes its own from
// the four basic operations, which both targets round alike: the same angle
// gives the same picture on Linux and on Windows.
#pragma once

namespace host::render {

struct Turn {
  double cos, sin;
};

// A turn by an angle in degrees, clockwise on the picture for a growing
// angle. Whole quarter turns are exact, so a needle at 0 or 90 degrees lands
// texel for texel; a non-finite angle turns nothing.
Turn turn_by(double degrees);

}  // namespace host::render
