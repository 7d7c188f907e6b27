/*
 * Thin wrappers over cairo that work directly on the caller's context, so the colour, font and
 * path they set stay in force for whatever is drawn next.
 */
#include "art/draw.h"

#include <cmath>

namespace art {

void set_colour(cairo_t* cr, Colour colour, double alpha) {
  cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

void fill_all(cairo_t* cr, Colour colour) {
  set_colour(cr, colour);
  cairo_paint(cr);
}

void centred_text(cairo_t* cr, const char* text, double x, double y, double size, Colour colour, bool bold,
                  const char* face) {
  cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text, &extents);
  // Extents are measured from the text's origin, so the bearing is taken off too: a width of 20
  // and x_bearing of 2 centred on 50 start at 38.
  cairo_move_to(cr, x - extents.width / 2 - extents.x_bearing, y - extents.height / 2 - extents.y_bearing);
  set_colour(cr, colour);
  cairo_show_text(cr, text);
}

void rounded_rectangle(cairo_t* cr, double x, double y, double w, double h, double radius) {
  // Without a new sub-path, cairo would join any current point to the first arc by a line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

}  // namespace art
