// The two bearing pointers, drawn pointing right with the pivot on their
// pivot pixel: pointer 1 a dashed single bar, pointer 2 a double bar.
#include <algorithm>
#include <cmath>

#include "art/draw.h"
#include "rmi/art.h"

namespace rmi {
namespace {

using art::near_black;
using art::set_colour;

constexpr double outline = 1.0;

void fill_outlined(cairo_t* cr, Colour colour) {
  set_colour(cr, colour);
  cairo_fill_preserve(cr);
  set_colour(cr, near_black);
  cairo_set_line_width(cr, outline);
  cairo_stroke(cr);
}

// A hub over the pivot, the pixel centre (pivot_x + 0.5, y).
void hub(cairo_t* cr, double x, double y, double radius, Colour colour) {
  cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
  fill_outlined(cr, colour);
  cairo_arc(cr, x, y, radius * 0.4, 0, 2 * M_PI);
  set_colour(cr, near_black);
  cairo_fill(cr);
}

}  // namespace

void dashed_bar(cairo_t* cr, double x0, double x1, double y, double width, double dash, Colour colour) {
  const double left = std::min(x0, x1), right = std::max(x0, x1);
  const double gap = dash * 0.55;
  for (double x = left; x < right; x += dash + gap) {
    cairo_rectangle(cr, x, y - width / 2, std::min(dash, right - x), width);
    fill_outlined(cr, colour);
  }
}

void double_bar(cairo_t* cr, double x0, double x1, double y, double spacing, double width, Colour colour) {
  const double left = std::min(x0, x1), right = std::max(x0, x1);
  for (double offset : {-spacing / 2, spacing / 2}) {
    cairo_rectangle(cr, left, y + offset - width / 2, right - left, width);
    fill_outlined(cr, colour);
  }
}

void arrowhead(cairo_t* cr, double base_x, double tip_x, double y, double half_width, Colour colour) {
  const double notch = (tip_x - base_x) * 0.18;  // a swept-back base
  cairo_move_to(cr, tip_x, y);
  cairo_line_to(cr, base_x - notch, y - half_width);
  cairo_line_to(cr, base_x, y);
  cairo_line_to(cr, base_x - notch, y + half_width);
  cairo_close_path(cr);
  fill_outlined(cr, colour);
}

// 140 x 23, pivot (70, 11).
void draw_pointer1(cairo_t* cr, int width, int) {
  const double y = 11.5, tip = width - 0.8;
  dashed_bar(cr, 3, 112, y, 4, 9, pointer1_colour);
  // Tail: a short solid bar ending in a cross-piece.
  cairo_rectangle(cr, 1.5, y - 5, 3, 10);
  fill_outlined(cr, pointer1_colour);
  arrowhead(cr, 114, tip, y, 10, pointer1_colour);
  hub(cr, 70.5, y, 5, pointer1_colour);
}

// 140 x 27, pivot (70, 13).
void draw_pointer2(cairo_t* cr, int width, int) {
  const double y = 13.5, tip = width - 0.8;
  double_bar(cr, 3, 114, y, 8, 3, pointer2_colour);
  cairo_rectangle(cr, 1.5, y - 7, 3, 14);
  fill_outlined(cr, pointer2_colour);
  arrowhead(cr, 112, tip, y, 12, pointer2_colour);
  hub(cr, 70.5, y, 6.5, pointer2_colour);
}

}  // namespace rmi
