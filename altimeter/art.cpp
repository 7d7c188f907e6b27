// Every bitmap of the altimeter, under its resource id.
#include "altimeter/art.h"
#include "altimeter/resources.h"

namespace altimeter {
namespace {

// Each frame number becomes its own function, because a table row names a routine taking only
// context, width and height, as draw_dial does. Width alone serves as the size, since the knob
// images are square.
template <int frame>
void setting_knob(cairo_t* cr, int width, int /*height*/) {
  draw_setting_knob(cr, width, frame);
}

// The frame reaches draw_knob as eighths of a turn: frame 3 is rotated 3 × 45 = 135 degrees.
template <int frame>
void marker_knob(cairo_t* cr, int width, int /*height*/) {
  draw_marker_knob(cr, width, frame);
}

// Knobs sit in their recesses in the case, the needles over the dial face.
using bitmaps::icon_frame;
using bitmaps::window_of;

// Strip heights must match the cells drawn: 11 cells of 22 px make 242, and the window below takes
// one cell, 22. The strip routines ignore the height passed in, so changing it here moves no
// figures. Rows with a fifth value use routines that leave part of their rectangle unpainted.
constexpr art::BitmapArt bitmap_art[] = {
    {bitmaps::dial_face, 147, 149, draw_dial},
    {bitmaps::pointer, 59, 11, draw_pointer, dial_black},
    {bitmaps::marker, 11, 12, draw_marker, dial_black},
    {bitmaps::off_flag, 71, 24, draw_off_flag},
    {bitmaps::setting_strip, 8, 132, draw_setting_strip},
    {window_of(bitmaps::setting_strip), 8, 12, draw_drum_window},
    {bitmaps::digit_strip, 14, 242, draw_digit_strip},
    {window_of(bitmaps::digit_strip), 14, 22, draw_drum_window},
    {bitmaps::tens_strip, 28, 132, draw_tens_strip},
    {window_of(bitmaps::tens_strip), 28, 22, draw_drum_window},
    {bitmaps::ten_thousands_strip, 14, 132, draw_ten_thousands_strip},
    {window_of(bitmaps::ten_thousands_strip), 14, 22, draw_drum_window},
    {icon_frame(bitmaps::setting_knob, 0), 26, 26, setting_knob<0>, knob_recess},
    {icon_frame(bitmaps::setting_knob, 1), 26, 26, setting_knob<1>, knob_recess},
    {icon_frame(bitmaps::setting_knob, 2), 26, 26, setting_knob<2>, knob_recess},
    {icon_frame(bitmaps::setting_knob, 3), 26, 26, setting_knob<3>, knob_recess},
    {icon_frame(bitmaps::setting_knob, 4), 26, 26, setting_knob<4>, knob_recess},
    {icon_frame(bitmaps::setting_knob, 5), 26, 26, setting_knob<5>, knob_recess},
    {icon_frame(bitmaps::setting_knob, 6), 26, 26, setting_knob<6>, knob_recess},
    {icon_frame(bitmaps::setting_knob, 7), 26, 26, setting_knob<7>, knob_recess},
    {icon_frame(bitmaps::marker_knob, 0), 26, 26, marker_knob<0>, knob_recess},
    {icon_frame(bitmaps::marker_knob, 1), 26, 26, marker_knob<1>, knob_recess},
    {icon_frame(bitmaps::marker_knob, 2), 26, 26, marker_knob<2>, knob_recess},
    {icon_frame(bitmaps::marker_knob, 3), 26, 26, marker_knob<3>, knob_recess},
    {icon_frame(bitmaps::marker_knob, 4), 26, 26, marker_knob<4>, knob_recess},
    {icon_frame(bitmaps::marker_knob, 5), 26, 26, marker_knob<5>, knob_recess},
    {icon_frame(bitmaps::marker_knob, 6), 26, 26, marker_knob<6>, knob_recess},
    {icon_frame(bitmaps::marker_knob, 7), 26, 26, marker_knob<7>, knob_recess},
};
// Checked at compile time, so a table that fails against bitmaps::all stops the build.
static_assert(art::draws_exactly(bitmap_art, bitmaps::all));

// Constructing this namespace-scope object hands over the table; no code calls into this file by
// name.
const art::Registration registration({"altimeter_gauge", bitmap_art, {}});

}  // namespace

}  // namespace altimeter
