// The panel saved as a panel file, which gauge_bench --panel and
// gauge_render --panel read back to the same panel.
#pragma once

#include <string>

#include "panel_plan/panel_file.h"

namespace live {

// The plan as a panel file's text: the panel's size, then each gauge's
// module, name, place and size (always written out, so a gauge drawn at its
// own size reads back at that size), then its [flightgear] table if it has
// one. What a file read for the plan held beside that (comments, the order
// of its keys) is not there.
std::string panel_file_text(const tools::PanelPlan& plan);

// Writes the text to a temporary file beside the file, on the disk, then
// renames it over the file: whatever becomes of the process meanwhile, the
// file is the old one or the new one, whole. Throws std::runtime_error
// saying what failed, leaving the file as it was.
void write_panel_file(const std::string& path, const std::string& text);

}  // namespace live
