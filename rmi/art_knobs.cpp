// The selector knobs: a knurled knob with a white index ridge, drawn turned
// toward VOR (up) or toward ADF (toward the face's centre).
#include <cmath>

#include "art/draw.h"
#include "rmi/art.h"

namespace rmi {
namespace {

using art::near_black;
using art::set_colour;

constexpr double knob_radius = 22;
constexpr int grip_notches = 28;

}  // namespace

// 69 x 69, the knob centred.
void draw_knob(cairo_t* cr, double pointing) {
  const double cx = 34.5, cy = 34.5;
  // Knurled rim.
  for (int i = 0; i < grip_notches; ++i) {
    const double a0 = 2 * M_PI * i / grip_notches, a1 = a0 + M_PI / grip_notches;
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, knob_radius, a0, a1);
    cairo_close_path(cr);
    set_colour(cr, {0.30, 0.30, 0.32});
    cairo_fill(cr);
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, knob_radius - 1.5, a1, a0 + 2 * M_PI / grip_notches);
    cairo_close_path(cr);
    set_colour(cr, {0.17, 0.17, 0.18});
    cairo_fill(cr);
  }
  // Domed top, lit from the upper left.
  cairo_arc(cr, cx, cy, knob_radius - 4, 0, 2 * M_PI);
  cairo_pattern_t* dome = cairo_pattern_create_radial(cx - 6, cy - 7, 2, cx, cy, knob_radius - 4);
  cairo_pattern_add_color_stop_rgb(dome, 0, 0.46, 0.46, 0.48);
  cairo_pattern_add_color_stop_rgb(dome, 1, 0.13, 0.13, 0.14);
  cairo_set_source(cr, dome);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(dome);
  set_colour(cr, near_black);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Index ridge from the centre to the rim, in the direction the knob points.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, pointing * M_PI / 180);
  art::rounded_rectangle(cr, -2.5, -(knob_radius - 1), 5, knob_radius - 1, 2);
  set_colour(cr, marking);
  cairo_fill_preserve(cr);
  set_colour(cr, near_black);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// 138 x 36, drawn over the card's upper left: a red flag with HDG in white,
// hatched where it comes out from behind the bezel.
void draw_heading_flag(cairo_t* cr, int width, int height) {
  const double x = 1.5, y = 4.5, w = width - 3, h = height - 9;
  art::rounded_rectangle(cr, x, y, w, h, 3);
  set_colour(cr, {0.82, 0.10, 0.08});
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  set_colour(cr, {0.95, 0.95, 0.92});
  for (double stripe = x - h; stripe < x + 48; stripe += 11) {
    cairo_move_to(cr, stripe, y + h);
    cairo_line_to(cr, stripe + h, y);
    cairo_line_to(cr, stripe + h + 5, y);
    cairo_line_to(cr, stripe + 5, y + h);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  art::rounded_rectangle(cr, x, y, w, h, 3);
  set_colour(cr, near_black);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  art::centred_text(cr, "HDG", x + 48 + (w - 48) / 2, height / 2.0, 20, {0.98, 0.98, 0.96}, true);
}

}  // namespace rmi
