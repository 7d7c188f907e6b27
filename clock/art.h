// The clock's art, drawn in three files: the dial, the hand and knobs, and
// the drum strips with their windows.
#pragma once

#include <cairo.h>

#include "art/gauge_art.h"

namespace clock_gauge {

// Colours the parts share, so that the knobs blend into the dial's case and
// the drums into its windows.
constexpr art::Colour case_grey = {0.15, 0.15, 0.16};
constexpr art::Colour window_black = {0.04, 0.04, 0.045};
constexpr art::Colour figure_white = {0.94, 0.94, 0.90};

void draw_dial(cairo_t* cr, int width, int height);
void draw_sweep_hand(cairo_t* cr, int width, int height);
void draw_et_knob_reset(cairo_t* cr, int width, int height);
void draw_et_knob_run(cairo_t* cr, int width, int height);
void draw_et_knob_hold(cairo_t* cr, int width, int height);
void draw_fixed_knob(cairo_t* cr, int width, int height);
void draw_digit_strip(cairo_t* cr, int width, int height);
void draw_hours_strip(cairo_t* cr, int width, int height);
void draw_colon_strip(cairo_t* cr, int width, int height);
void draw_drum_window(cairo_t* cr, int width, int height);

}  // namespace clock_gauge
