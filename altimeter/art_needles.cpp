// The altitude pointer, the orange reference marker and the OFF flag. The
// needles are drawn pointing to 3 o'clock about their pivot pixels.
#include <cmath>

#include "altimeter/art.h"
#include "art/draw.h"

namespace altimeter {

// A white lance from the hub at pixel (5, 5) to the tip at the right edge,
// with a short counterweight behind the hub.
void draw_pointer(cairo_t* cr, int width, int /*height*/) {
  const double pivot_x = 5.5, axis = 5.5;
  const double tip = width;
  cairo_move_to(cr, 0.5, axis - 2.2);
  cairo_line_to(cr, pivot_x + 6, axis - 1.9);
  cairo_line_to(cr, tip - 9, axis - 1.5);
  cairo_line_to(cr, tip, axis);
  cairo_line_to(cr, tip - 9, axis + 1.5);
  cairo_line_to(cr, pivot_x + 6, axis + 1.9);
  cairo_line_to(cr, 0.5, axis + 2.2);
  cairo_close_path(cr);
  art::set_colour(cr, figure_white);
  cairo_fill_preserve(cr);
  art::set_colour(cr, {0.45, 0.45, 0.44});
  cairo_set_line_width(cr, 0.6);
  cairo_stroke(cr);
  // Hub: a dark cap over the pivot.
  cairo_arc(cr, pivot_x, axis, 4.6, 0, 2 * M_PI);
  art::set_colour(cr, {0.30, 0.31, 0.32});
  cairo_fill(cr);
  cairo_arc(cr, pivot_x, axis, 2.2, 0, 2 * M_PI);
  art::set_colour(cr, {0.14, 0.14, 0.15});
  cairo_fill(cr);
}

// An index with its point toward the dial centre (the image's left), centred
// on pixel row 5 where the pivot's axis runs.
void draw_marker(cairo_t* cr, int width, int /*height*/) {
  const double axis = 5.5;
  cairo_move_to(cr, 0, axis);
  cairo_line_to(cr, 5, axis - 5);
  cairo_line_to(cr, width, axis - 5);
  cairo_line_to(cr, width, axis + 5);
  cairo_line_to(cr, 5, axis + 5);
  cairo_close_path(cr);
  art::set_colour(cr, marker_orange);
  cairo_fill_preserve(cr);
  art::set_colour(cr, {0.55, 0.25, 0.02});
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
}

// A dark plate with red and white warning stripes at both ends and the word
// OFF between them.
void draw_off_flag(cairo_t* cr, int width, int height) {
  art::fill_all(cr, {0.12, 0.12, 0.13});
  const double band = 14;
  for (double left : {0.0, width - band}) {
    cairo_save(cr);
    cairo_rectangle(cr, left, 0, band, height);
    cairo_clip(cr);
    art::set_colour(cr, {0.92, 0.92, 0.90});
    cairo_paint(cr);
    art::set_colour(cr, {0.82, 0.10, 0.08});
    cairo_set_line_width(cr, 3.5);
    for (double x = left - height; x < left + band + height; x += 7) {
      cairo_move_to(cr, x, height);
      cairo_line_to(cr, x + height, 0);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
  art::set_colour(cr, {0.30, 0.30, 0.32});
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  art::centred_text(cr, "OFF", width / 2.0, height / 2.0, 15, figure_white, true);
}

}  // namespace altimeter
