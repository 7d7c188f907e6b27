// The clock's bitmaps: ids, sizes and the colour each transparent part is
// drawn over.
#include "clock/art.h"

namespace clock_gauge {
namespace {

using namespace art_parts;

// Drum strips have cells of 15 px; each window is one cell of its strip.
const art::BitmapArt bitmaps[] = {
    {1000, 146, 150, draw_dial},
    {2000, 60, 13, draw_sweep_hand},
    {2010, 41, 41, draw_et_knob_reset, case_grey},
    {2013, 41, 41, draw_et_knob_run, case_grey},
    {2016, 41, 41, draw_et_knob_hold, case_grey},
    {2023, 41, 41, draw_fixed_knob, case_grey},
    {2030, 11, 12 * 15, draw_digit_strip, window_black},
    {2033, 11, 15, draw_drum_window, window_black},
    {2040, 22, 25 * 15, draw_hours_strip, window_black},
    {2043, 22, 15, draw_drum_window, window_black},
    {2050, 11, 2 * 15, draw_colon_strip, window_black},
    {2053, 11, 15, draw_drum_window, window_black},
};

}  // namespace

extern const art::ModuleArt module_art = {"clock_gauge", bitmaps, {}};

}  // namespace clock_gauge
