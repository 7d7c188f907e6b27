/*
 * Tries printf forms from the zero-padded one down to whole miles until one fits the readout, with
 * the side's dashes as the last resort.
 */
#include "rmi/dme_text.h"

#include "frame/text.h"
#include "rmi/bit_patterns.h"

namespace rmi {

void write_dme_text(frame::StringElement& readout, double distance, std::uint32_t nav_status, const char* dashes) {
  if (has_bits(distance, no_distance_bits) || (nav_status & dme_valid) == 0) {
    frame::write_text(readout, "%s", dashes);
    return;
  }
  // The padding is chosen before rounding: 9.96 takes the first form and becomes 0010.0, six
  // characters, so the next form is tried.
  const char* padded = distance < 10 ? "00%2.1f" : distance < 100 ? "0%3.1f" : "%4.1f";
  if (frame::write_whole_text(readout, padded, distance)) return;
  if (frame::write_whole_text(readout, "%05.1f", distance)) return;
  if (frame::write_whole_text(readout, "%5.0f", distance)) return;
  frame::write_text(readout, "%s", dashes);
}

}  // namespace rmi
