// Small drawing helpers shared by the gauges' art.
#pragma once

#include <cairo.h>

#include "art/gauge_art.h"

namespace art {

void set_colour(cairo_t* cr, Colour colour, double alpha = 1.0);
void fill_all(cairo_t* cr, Colour colour);
// Text centred on (x, y) in a sans face; bold when asked.
void centred_text(cairo_t* cr, const char* text, double x, double y, double size, Colour colour, bool bold = false,
                  const char* face = "DejaVu Sans");
void rounded_rectangle(cairo_t* cr, double x, double y, double w, double h, double radius);

}  // namespace art
