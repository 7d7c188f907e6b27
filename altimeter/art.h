// The altimeter's art: the colours its parts share and the drawing routines
// of each part, listed under their bitmap ids in art.cpp.
#pragma once

#include <cairo.h>

#include "art/gauge_art.h"

namespace altimeter {

constexpr art::Colour case_paint = {0.17, 0.18, 0.19};
constexpr art::Colour dial_black = {0.07, 0.07, 0.075};
constexpr art::Colour figure_white = {0.94, 0.94, 0.90};
constexpr art::Colour drum_black = {0.09, 0.09, 0.09};
constexpr art::Colour window_frame = {0.55, 0.56, 0.58};
constexpr art::Colour marker_orange = {1.0, 0.52, 0.08};
constexpr art::Colour knob_recess = {0.08, 0.08, 0.09};

// Dial 1000.
void draw_dial(cairo_t* cr, int width, int height);

// Needles and flag: pointer 2000, reference marker 2030, OFF flag 2040.
void draw_pointer(cairo_t* cr, int width, int height);
void draw_marker(cairo_t* cr, int width, int height);
void draw_off_flag(cairo_t* cr, int width, int height);

// Drum strips 3000, 3020, 3030, 3040, and the one-cell window of each.
void draw_setting_strip(cairo_t* cr, int width, int height);
void draw_digit_strip(cairo_t* cr, int width, int height);
void draw_tens_strip(cairo_t* cr, int width, int height);
void draw_ten_thousands_strip(cairo_t* cr, int width, int height);
void draw_drum_window(cairo_t* cr, int width, int height);

// Knob frames 0 to 7, each turned 45 degrees clockwise from the last:
// setting knob 4000 to 4021, marker knob 4030 to 4051.
void draw_setting_knob(cairo_t* cr, int size, int frame);
void draw_marker_knob(cairo_t* cr, int size, int frame);

}  // namespace altimeter
