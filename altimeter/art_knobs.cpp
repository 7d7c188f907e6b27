// The two knobs in the lower corners of the case, each drawn in eight frames
// turned 45 degrees clockwise from one to the next.
#include <cmath>

#include "altimeter/art.h"
#include "art/draw.h"

namespace altimeter {
namespace {

struct KnobPaint {
  art::Colour rim, knurl, face;
};

// A knurled round knob about the image centre, turned by frame eighths of a
// turn, ready for the face's own marks in knob coordinates (0 up).
void draw_knob(cairo_t* cr, int size, int frame, const KnobPaint& paint) {
  const double centre = size / 2.0, radius = size / 2.0 - 0.5;
  cairo_translate(cr, centre, centre);
  cairo_rotate(cr, frame * M_PI / 4);
  cairo_arc(cr, 0, 0, radius, 0, 2 * M_PI);
  art::set_colour(cr, paint.rim);
  cairo_fill(cr);
  art::set_colour(cr, paint.knurl);
  cairo_set_line_width(cr, 1.3);
  for (int tooth = 0; tooth < 30; ++tooth) {
    const double a = tooth * 2 * M_PI / 30;
    cairo_move_to(cr, std::cos(a) * (radius - 2.6), std::sin(a) * (radius - 2.6));
    cairo_line_to(cr, std::cos(a) * radius, std::sin(a) * radius);
  }
  cairo_stroke(cr);
  cairo_arc(cr, 0, 0, radius - 3, 0, 2 * M_PI);
  art::set_colour(cr, paint.face);
  cairo_fill(cr);
}

// A white index from the face's edge toward the centre, at the knob's top.
void draw_index(cairo_t* cr, double outer, double inner) {
  cairo_move_to(cr, 0, -outer);
  cairo_line_to(cr, -1.6, -inner);
  cairo_line_to(cr, 1.6, -inner);
  cairo_close_path(cr);
  art::set_colour(cr, figure_white);
  cairo_fill(cr);
}

}  // namespace

void draw_setting_knob(cairo_t* cr, int size, int frame) {
  draw_knob(cr, size, frame, {{0.36, 0.37, 0.38}, {0.12, 0.12, 0.13}, {0.15, 0.15, 0.16}});
  draw_index(cr, size / 2.0 - 3.5, size / 2.0 - 7.5);
  art::centred_text(cr, "BARO", 0, 1, 5.6, figure_white, true);
}

void draw_marker_knob(cairo_t* cr, int size, int frame) {
  draw_knob(cr, size, frame, {marker_orange, {0.62, 0.28, 0.03}, {0.85, 0.42, 0.05}});
  draw_index(cr, size / 2.0 - 3.5, 1);
  cairo_arc(cr, 0, 0, 2.2, 0, 2 * M_PI);
  art::set_colour(cr, {0.55, 0.25, 0.02});
  cairo_fill(cr);
}

}  // namespace altimeter
