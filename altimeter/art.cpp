// Every bitmap of the altimeter, under its resource id.
#include "altimeter/art.h"

namespace altimeter {
namespace {

template <int frame>
void setting_knob(cairo_t* cr, int width, int /*height*/) {
  draw_setting_knob(cr, width, frame);
}

template <int frame>
void marker_knob(cairo_t* cr, int width, int /*height*/) {
  draw_marker_knob(cr, width, frame);
}

// Knobs sit in their recesses in the case, the needles over the dial face.
const art::BitmapArt bitmaps[] = {
    {1000, 147, 149, draw_dial},
    {2000, 59, 11, draw_pointer, dial_black},
    {2030, 11, 12, draw_marker, dial_black},
    {2040, 71, 24, draw_off_flag},
    {3000, 8, 132, draw_setting_strip},
    {3003, 8, 12, draw_drum_window},
    {3020, 14, 242, draw_digit_strip},
    {3023, 14, 22, draw_drum_window},
    {3030, 28, 132, draw_tens_strip},
    {3033, 28, 22, draw_drum_window},
    {3040, 14, 132, draw_ten_thousands_strip},
    {3043, 14, 22, draw_drum_window},
    {4000, 26, 26, setting_knob<0>, knob_recess},
    {4003, 26, 26, setting_knob<1>, knob_recess},
    {4006, 26, 26, setting_knob<2>, knob_recess},
    {4009, 26, 26, setting_knob<3>, knob_recess},
    {4012, 26, 26, setting_knob<4>, knob_recess},
    {4015, 26, 26, setting_knob<5>, knob_recess},
    {4018, 26, 26, setting_knob<6>, knob_recess},
    {4021, 26, 26, setting_knob<7>, knob_recess},
    {4030, 26, 26, marker_knob<0>, knob_recess},
    {4033, 26, 26, marker_knob<1>, knob_recess},
    {4036, 26, 26, marker_knob<2>, knob_recess},
    {4039, 26, 26, marker_knob<3>, knob_recess},
    {4042, 26, 26, marker_knob<4>, knob_recess},
    {4045, 26, 26, marker_knob<5>, knob_recess},
    {4048, 26, 26, marker_knob<6>, knob_recess},
    {4051, 26, 26, marker_knob<7>, knob_recess},
};

}  // namespace

extern const art::ModuleArt module_art = {"altimeter_gauge", bitmaps, {}};

}  // namespace altimeter
