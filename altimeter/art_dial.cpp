// The dial face in its square case: figures 0 to 9 clockwise round a scale of
// 20-ft marks, the framed window of the altitude drums in the upper half, and
// below the centre the MB and IN HG setting windows with their labels.
#include <cmath>

#include "altimeter/art.h"
#include "art/draw.h"

namespace altimeter {
namespace {

using art::Colour;

constexpr double centre_x = 72.5, centre_y = 72.5;  // the middle of pixel (72, 72), the needles' pivot
constexpr double rim_radius = 72;
constexpr double face_radius = 67;
constexpr double figure_radius = 47;
constexpr double mark_outer = 66.5;

struct Window {
  double x, y, width, height;  // the opening, in background pixels
};
// Where the drums are placed: altitude from (39, 45) to the tens drum's end
// at x 110, the setting drums 8 px wide from (37, 88) and (78, 88).
constexpr Window altitude_window = {38, 44, 72, 24};
constexpr Window millibar_window = {37, 88, 32, 12};
constexpr Window inch_window = {78, 88, 32, 12};

// Radians clockwise from 12 o'clock, as cairo's y runs down.
double clock_angle(double turns) { return (turns - 0.25) * 2 * M_PI; }

void draw_case(cairo_t* cr, int width, int height) {
  art::fill_all(cr, {0.10, 0.10, 0.11});
  art::rounded_rectangle(cr, 0.5, 0.5, width - 1, height - 1, 9);
  cairo_pattern_t* paint = cairo_pattern_create_linear(0, 0, width, height);
  cairo_pattern_add_color_stop_rgb(paint, 0, case_paint.r + 0.05, case_paint.g + 0.05, case_paint.b + 0.05);
  cairo_pattern_add_color_stop_rgb(paint, 1, case_paint.r - 0.04, case_paint.g - 0.04, case_paint.b - 0.04);
  cairo_set_source(cr, paint);
  cairo_fill(cr);
  cairo_pattern_destroy(paint);
  // Screws in the upper corners; the knobs take the lower ones.
  for (double x : {9.5, width - 9.5}) {
    cairo_arc(cr, x, 9.5, 4, 0, 2 * M_PI);
    art::set_colour(cr, {0.38, 0.39, 0.40});
    cairo_fill(cr);
    art::set_colour(cr, art::near_black);
    cairo_set_line_width(cr, 1.1);
    cairo_move_to(cr, x - 2.8, 7.5);
    cairo_line_to(cr, x + 2.8, 11.5);
    cairo_stroke(cr);
  }
  // Recesses that seat the two knobs.
  for (auto [x, y] : {std::pair{24.0, 131.0}, std::pair{131.0, 132.0}}) {
    cairo_arc(cr, x, y, 14.5, 0, 2 * M_PI);
    art::set_colour(cr, knob_recess);
    cairo_fill(cr);
  }
}

void draw_rim_and_face(cairo_t* cr) {
  cairo_arc(cr, centre_x, centre_y, rim_radius, 0, 2 * M_PI);
  cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, 0, 2 * centre_y);
  cairo_pattern_add_color_stop_rgb(rim, 0, 0.42, 0.43, 0.45);
  cairo_pattern_add_color_stop_rgb(rim, 1, 0.12, 0.12, 0.13);
  cairo_set_source(cr, rim);
  cairo_fill(cr);
  cairo_pattern_destroy(rim);
  cairo_arc(cr, centre_x, centre_y, face_radius + 1.5, 0, 2 * M_PI);
  art::set_colour(cr, art::near_black);
  cairo_fill(cr);
  cairo_arc(cr, centre_x, centre_y, face_radius, 0, 2 * M_PI);
  art::set_colour(cr, dial_black);
  cairo_fill(cr);
}

// Fifty marks of 20 ft; the hundreds long and heavy, the fifties between.
void draw_scale(cairo_t* cr) {
  art::set_colour(cr, figure_white);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (int mark = 0; mark < 50; ++mark) {
    const bool hundred = mark % 5 == 0;
    const double inner = hundred ? 57 : 62;
    const double a = clock_angle(mark / 50.0);
    cairo_set_line_width(cr, hundred ? 2.2 : 1.1);
    cairo_move_to(cr, centre_x + std::cos(a) * inner, centre_y + std::sin(a) * inner);
    cairo_line_to(cr, centre_x + std::cos(a) * mark_outer, centre_y + std::sin(a) * mark_outer);
    cairo_stroke(cr);
  }
  for (int figure = 0; figure < 10; ++figure) {
    const double a = clock_angle(figure / 10.0);
    const char text[2] = {char('0' + figure), '\0'};
    art::centred_text(cr, text, centre_x + std::cos(a) * figure_radius, centre_y + std::sin(a) * figure_radius, 12,
                      figure_white, true);
  }
}

void draw_window(cairo_t* cr, const Window& window, double frame_width) {
  const double grow = frame_width / 2;
  cairo_rectangle(cr, window.x - grow, window.y - grow, window.width + frame_width, window.height + frame_width);
  art::set_colour(cr, window_frame);
  cairo_set_line_width(cr, frame_width);
  cairo_stroke(cr);
  cairo_rectangle(cr, window.x, window.y, window.width, window.height);
  art::set_colour(cr, drum_black);
  cairo_fill(cr);
}

void draw_windows_and_labels(cairo_t* cr) {
  draw_window(cr, altitude_window, 2);
  draw_window(cr, millibar_window, 1.5);
  draw_window(cr, inch_window, 1.5);
  const double label_y = 82;
  // ALT sits in the gap between the two windows' labels.
  art::centred_text(cr, "MB", millibar_window.x + millibar_window.width / 2, label_y, 6.5, figure_white, true);
  art::centred_text(cr, "ALT", (millibar_window.x + millibar_window.width + inch_window.x) / 2, label_y, 5,
                    figure_white, true);
  art::centred_text(cr, "IN HG", inch_window.x + inch_window.width / 2 + 1, label_y, 6.5, figure_white, true);
  art::centred_text(cr, "FEET", centre_x, 38, 5.5, figure_white, true);
}

}  // namespace

void draw_dial(cairo_t* cr, int width, int height) {
  draw_case(cr, width, height);
  draw_rim_and_face(cr);
  draw_scale(cr);
  draw_windows_and_labels(cr);
}

}  // namespace altimeter
