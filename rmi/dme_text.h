// The DME distance readouts above the card.
#pragma once

#include <cstdint>

#include "frame/records.h"

namespace rmi {

// Each side's text when it has no distance.
constexpr const char* left_dashes = " ----";
constexpr const char* right_dashes = "----";

// Writes the distance in nautical miles, to a tenth, zero-padded to five
// characters (7.5 reads 007.5), or the side's dashes when the distance is
// the -1.0 pattern or the side's DME status bit is clear. A distance too
// wide for the readout takes the first narrower form that fits: five
// characters with one decimal (9.96 reads 010.0, -2 reads -02.0), then whole
// miles (1000 reads  1000); beyond those it reads as the dashes.
void write_dme_text(frame::StringElement& readout, double distance, std::uint32_t nav_status, const char* dashes);

}  // namespace rmi
