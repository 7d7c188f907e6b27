// The clock's dial: a round face with the chronograph's 60-mark seconds scale
// (60 at the top), the GMT window above the centre, the ET . CHR window below
// it, and the chronograph push button in the case's top left corner.
#include <cmath>
#include <cstdio>

#include "art/draw.h"
#include "clock/art.h"

namespace clock_gauge {
namespace {

// The sweep hand turns about this point (its element's position).
constexpr double centre_x = 72.5, centre_y = 72.5;
constexpr double bezel_radius = 71;
constexpr double face_radius = 65.5;
constexpr art::Colour face_black = {0.07, 0.07, 0.075};
constexpr art::Colour window_rim = {0.36, 0.37, 0.39};

struct Window {
  double x, y, width, height;  // the drums' area
  const char* label;
  double label_y;
};
// The drums sit at x 48 to 99, one 15 px cell high.
constexpr Window gmt_window = {48, 40, 51, 15, "GMT", 34};
constexpr Window et_chr_window = {48, 88, 51, 15, "ET . CHR", 110.5};

// A point at radius r on the scale's direction for second s, clockwise from
// the top.
void scale_point(double seconds, double radius, double& x, double& y) {
  const double angle = seconds * 6 * M_PI / 180;
  x = centre_x + radius * std::sin(angle);
  y = centre_y - radius * std::cos(angle);
}

void draw_case_and_bezel(cairo_t* cr, int width, int height) {
  art::fill_all(cr, case_grey);
  // Brushed-looking case edge.
  art::rounded_rectangle(cr, 0.5, 0.5, width - 1, height - 1, 6);
  art::set_colour(cr, {0.25, 0.25, 0.27});
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);

  cairo_pattern_t* ring = cairo_pattern_create_linear(0, 0, width, height);
  cairo_pattern_add_color_stop_rgb(ring, 0, 0.52, 0.53, 0.55);
  cairo_pattern_add_color_stop_rgb(ring, 0.5, 0.26, 0.27, 0.28);
  cairo_pattern_add_color_stop_rgb(ring, 1, 0.12, 0.12, 0.13);
  cairo_arc(cr, centre_x, centre_y, bezel_radius, 0, 2 * M_PI);
  cairo_set_source(cr, ring);
  cairo_fill(cr);
  cairo_pattern_destroy(ring);

  cairo_arc(cr, centre_x, centre_y, face_radius, 0, 2 * M_PI);
  art::set_colour(cr, face_black);
  cairo_fill(cr);
}

// The ET knob at the case's lower left lays its RUN and RST legends over the
// scale between 35 and 39: those marks are left out, so that no mark ends
// beside a legend and reads as part of it.
constexpr int first_under_legends = 35, last_under_legends = 39;

void draw_scale(cairo_t* cr) {
  for (int second = 0; second < 60; ++second) {
    if (second >= first_under_legends && second <= last_under_legends) continue;
    const bool major = second % 5 == 0;
    double x0, y0, x1, y1;
    scale_point(second, major ? 54 : 58.5, x0, y0);
    scale_point(second, 63, x1, y1);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    art::set_colour(cr, figure_white);
    cairo_set_line_width(cr, major ? 2.0 : 0.9);
    cairo_stroke(cr);
  }
  for (int label = 10; label <= 60; label += 10) {
    char text[3];
    std::snprintf(text, sizeof text, "%d", label);
    double x, y;
    scale_point(label, 47, x, y);
    art::centred_text(cr, text, x, y, 9.5, figure_white, true);
  }
}

void draw_window(cairo_t* cr, const Window& window) {
  art::rounded_rectangle(cr, window.x - 2.5, window.y - 2.5, window.width + 5, window.height + 5, 2);
  art::set_colour(cr, window_rim);
  cairo_set_line_width(cr, 1.4);
  cairo_stroke_preserve(cr);
  art::set_colour(cr, window_black);
  cairo_fill(cr);
  art::centred_text(cr, window.label, centre_x, window.label_y, 6.5, figure_white, true);
}

void draw_chr_button(cairo_t* cr) {
  // Under the push button's click area, outside the bezel.
  const double x = 15.5, y = 19.5;
  cairo_arc(cr, x, y, 7, 0, 2 * M_PI);
  art::set_colour(cr, art::near_black);
  cairo_fill(cr);
  cairo_pattern_t* cap = cairo_pattern_create_radial(x - 2, y - 2, 1, x, y, 6);
  cairo_pattern_add_color_stop_rgb(cap, 0, 0.75, 0.76, 0.78);
  cairo_pattern_add_color_stop_rgb(cap, 1, 0.30, 0.31, 0.33);
  cairo_arc(cr, x, y, 5.5, 0, 2 * M_PI);
  cairo_set_source(cr, cap);
  cairo_fill(cr);
  cairo_pattern_destroy(cap);
  art::centred_text(cr, "CHR", x, 6, 5.5, figure_white, true);
}

}  // namespace

void draw_dial(cairo_t* cr, int width, int height) {
  draw_case_and_bezel(cr, width, height);
  draw_scale(cr);
  draw_window(cr, gmt_window);
  draw_window(cr, et_chr_window);
  draw_chr_button(cr);
}

}  // namespace clock_gauge
