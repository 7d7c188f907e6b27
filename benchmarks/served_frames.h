// What the panel thread spends on each frame it serves and what goes out to
// the pages for it, for panels of a few sizes, measured in the calling
// thread's CPU time: the frame itself, then its picture's parts made into
// the message every page is sent.
#pragma once

namespace served_frames {

// Prints a table; false when a panel could not be built.
bool print_table();

}  // namespace served_frames
