// The clock's bitmaps: ids, sizes and the colour each transparent part is
// drawn over.
#include "clock/art.h"
#include "clock/resources.h"

namespace clock_gauge {
namespace {

using bitmaps::icon_frame;
using bitmaps::window_of;

// Drum strips have cells of 15 px; each window is one cell of its strip.
constexpr art::BitmapArt bitmap_art[] = {
    {bitmaps::dial, 146, 150, draw_dial},
    {bitmaps::sweep_hand, 60, 13, draw_sweep_hand},
    {bitmaps::et_knob, 41, 41, draw_et_knob_reset, case_grey},
    {icon_frame(bitmaps::et_knob, 1), 41, 41, draw_et_knob_run, case_grey},
    {icon_frame(bitmaps::et_knob, 2), 41, 41, draw_et_knob_hold, case_grey},
    {bitmaps::fixed_knob, 41, 41, draw_fixed_knob, case_grey},
    {bitmaps::digit_strip, 11, 12 * 15, draw_digit_strip, window_black},
    {window_of(bitmaps::digit_strip), 11, 15, draw_drum_window, window_black},
    {bitmaps::hours_strip, 22, 25 * 15, draw_hours_strip, window_black},
    {window_of(bitmaps::hours_strip), 22, 15, draw_drum_window, window_black},
    {bitmaps::colon_strip, 11, 2 * 15, draw_colon_strip, window_black},
    {window_of(bitmaps::colon_strip), 11, 15, draw_drum_window, window_black},
};
static_assert(art::draws_exactly(bitmap_art, bitmaps::all));

const art::Registration registration({"clock_gauge", bitmap_art, {}});

}  // namespace

}  // namespace clock_gauge
