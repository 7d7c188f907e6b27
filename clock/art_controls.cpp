// The chronograph's sweep hand and the two knobs at the foot of the case.
#include <cmath>

#include "art/draw.h"
#include "clock/art.h"

namespace clock_gauge {
namespace {

constexpr art::Colour hand_orange = {0.98, 0.50, 0.12};
constexpr double degrees = M_PI / 180;

// A round knurled knob on a dark collar.
void draw_knob(cairo_t* cr, double x, double y, double radius) {
  cairo_arc(cr, x, y, radius + 2.5, 0, 2 * M_PI);
  art::set_colour(cr, art::near_black);
  cairo_fill(cr);
  cairo_pattern_t* body = cairo_pattern_create_radial(x - radius / 3, y - radius / 3, 1, x, y, radius);
  cairo_pattern_add_color_stop_rgb(body, 0, 0.46, 0.47, 0.49);
  cairo_pattern_add_color_stop_rgb(body, 1, 0.17, 0.17, 0.18);
  cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
  cairo_set_source(cr, body);
  cairo_fill(cr);
  cairo_pattern_destroy(body);
  // Knurling round the rim.
  art::set_colour(cr, {0.08, 0.08, 0.09});
  cairo_set_line_width(cr, 0.8);
  for (int i = 0; i < 24; ++i) {
    const double a = i * 15 * degrees;
    cairo_move_to(cr, x + std::cos(a) * (radius - 2), y + std::sin(a) * (radius - 2));
    cairo_line_to(cr, x + std::cos(a) * radius, y + std::sin(a) * radius);
  }
  cairo_stroke(cr);
}

// The knob's pointer, turned by angle: 0 upright, clockwise positive.
void draw_pointer(cairo_t* cr, double x, double y, double radius, double angle) {
  const double a = (angle - 90) * degrees;
  cairo_move_to(cr, x - std::cos(a) * radius * 0.35, y - std::sin(a) * radius * 0.35);
  cairo_line_to(cr, x + std::cos(a) * (radius - 1), y + std::sin(a) * (radius - 1));
  art::set_colour(cr, figure_white);
  cairo_set_line_width(cr, 2.6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// The ET knob: the pointer shows the position, and the legends on their
// tags name the three: HOLD to the left, RUN above, RESET to the right.
constexpr double knob_x = 20.5, knob_y = 27.5, knob_radius = 9;
constexpr double reset_angle = 55, run_angle = 0, hold_angle = -55;

void draw_legend(cairo_t* cr, const char* text, double x, double y) {
  art::rounded_rectangle(cr, x - 7.5, y - 4, 15, 8, 1.5);
  art::set_colour(cr, art::near_black);
  cairo_fill(cr);
  art::centred_text(cr, text, x, y, 6, figure_white, true, "DejaVu Sans Condensed");
}

void draw_et_knob(cairo_t* cr, double angle) {
  draw_legend(cr, "HLD", 7.5, 13);
  draw_legend(cr, "RUN", knob_x, 4.5);
  draw_legend(cr, "RST", 33.5, 13);
  draw_knob(cr, knob_x, knob_y, knob_radius);
  draw_pointer(cr, knob_x, knob_y, knob_radius, angle);
}

}  // namespace

void draw_sweep_hand(cairo_t* cr, int width, int) {
  // Pivot on pixel (7, 7); the hand points right, toward the tip at the
  // bitmap's last column, with a short counterweight. Every edge runs along
  // whole pixels, drawn without anti-aliasing: a half-covered edge pixel
  // would keep the colour it was blended with, and the dark face shows
  // through it as a brown rim when the hand is turned. The host's sampling
  // smooths the turned hand.
  constexpr int pivot = 7;
  // At rest on 60 the hand crosses the GMT window above the hub: there it
  // is two rails round an open slot, so the colon between hours and
  // minutes (at 22 and 28 px from the hub, 3 px wide) shows through.
  constexpr int slot_from = pivot + 17, slot_to = pivot + 34;
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  art::set_colour(cr, hand_orange);
  cairo_rectangle(cr, 1, pivot - 1, slot_from - 1, 3);                // counterweight and inner hand
  cairo_rectangle(cr, slot_from, pivot - 2, slot_to - slot_from, 1);  // the rails
  cairo_rectangle(cr, slot_from, pivot + 2, slot_to - slot_from, 1);
  cairo_rectangle(cr, slot_to, pivot - 1, 2, 3);                    // the slot's far end
  cairo_rectangle(cr, slot_to + 2, pivot, width - slot_to - 2, 1);  // the tip
  cairo_fill(cr);
  cairo_arc(cr, pivot + 0.5, pivot + 0.5, 4.2, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, pivot + 0.5, pivot + 0.5, 1.6, 0, 2 * M_PI);
  art::set_colour(cr, {0.25, 0.12, 0.04});
  cairo_fill(cr);
}

void draw_et_knob_reset(cairo_t* cr, int, int) { draw_et_knob(cr, reset_angle); }
void draw_et_knob_run(cairo_t* cr, int, int) { draw_et_knob(cr, run_angle); }
void draw_et_knob_hold(cairo_t* cr, int, int) { draw_et_knob(cr, hold_angle); }

void draw_fixed_knob(cairo_t* cr, int width, int height) {
  // The winding crown: knurled, with no pointer, it has no positions.
  draw_knob(cr, width / 2.0, height / 2.0 + 1, 13);
  cairo_arc(cr, width / 2.0, height / 2.0 + 1, 4, 0, 2 * M_PI);
  art::set_colour(cr, {0.30, 0.31, 0.33});
  cairo_fill(cr);
}

}  // namespace clock_gauge
