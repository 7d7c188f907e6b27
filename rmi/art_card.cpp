// The compass card, drawn north up (the host turns it with the heading),
// and the round window through which the face shows it.
#include <cmath>
#include <string>

#include "art/draw.h"
#include "rmi/art.h"

namespace rmi {
namespace {

using art::centred_text;
using art::set_colour;

void radial_line(cairo_t* cr, double cx, double cy, double degrees, double inner, double outer, double width) {
  const double a = degrees * M_PI / 180;
  cairo_move_to(cr, cx + std::sin(a) * inner, cy - std::cos(a) * inner);
  cairo_line_to(cr, cx + std::sin(a) * outer, cy - std::cos(a) * outer);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// Upright when at the top of the card: the figure's foot faces the centre.
void card_figure(cairo_t* cr, double cx, double cy, double degrees, double radius, const char* text, double size) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, degrees * M_PI / 180);
  centred_text(cr, text, 0, -radius, size, marking, true);
  cairo_restore(cr);
}

}  // namespace

// 256 x 256 texture pixels, centred on the point the card turns on.
void draw_card(cairo_t* cr, int, int) {
  const double cx = texture_centre, cy = texture_centre;
  const double rim = card_face_radius * card_scale;
  cairo_arc(cr, cx, cy, rim, 0, 2 * M_PI);
  set_colour(cr, card_face);
  cairo_fill(cr);

  set_colour(cr, marking);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (int degrees = 0; degrees < 360; degrees += 5) {
    const bool ten = degrees % 10 == 0;
    radial_line(cr, cx, cy, degrees, rim - (ten ? 17 : 10), rim - 1.5, ten ? 2.6 : 1.8);
  }
  static const char* const cardinals[] = {"N", "E", "S", "W"};
  for (int degrees = 0; degrees < 360; degrees += 30) {
    if (degrees % 90 == 0) {
      card_figure(cr, cx, cy, degrees, rim - 36, cardinals[degrees / 90], 26);
    } else {
      card_figure(cr, cx, cy, degrees, rim - 34, std::to_string(degrees / 10).c_str(), 21);
    }
  }
  // A fine ring inside the figures.
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, rim - 58, 0, 2 * M_PI);
  cairo_set_line_width(cr, 1.2);
  set_colour(cr, marking, 0.5);
  cairo_stroke(cr);
}

// 162 x 162: the card's round face; outside it the face's bezel shows.
void draw_card_window(cairo_t* cr, int, int) {
  cairo_arc(cr, window_centre, window_centre, card_face_radius + 1, 0, 2 * M_PI);
  set_colour(cr, card_face);
  cairo_fill(cr);
}

}  // namespace rmi
