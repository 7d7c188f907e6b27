// The drum strips behind the clock's windows: cells of 15 px, read top to
// bottom as the drums' bounds expect, each ending in a blank cell.
#include <cmath>

#include "art/draw.h"
#include "clock/art.h"

namespace clock_gauge {
namespace {

constexpr int cell_height = 15;
constexpr double figure_size = 12;
constexpr const char* figure_face = "DejaVu Sans Condensed";

// A drum's cylinder: darker toward the top and bottom of each cell.
void draw_cell(cairo_t* cr, double width, int cell) {
  const double top = cell * cell_height;
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, top, 0, top + cell_height);
  cairo_pattern_add_color_stop_rgb(shade, 0, 0.02, 0.02, 0.02);
  cairo_pattern_add_color_stop_rgb(shade, 0.5, 0.10, 0.10, 0.105);
  cairo_pattern_add_color_stop_rgb(shade, 1, 0.02, 0.02, 0.02);
  cairo_rectangle(cr, 0, top, width, cell_height);
  cairo_set_source(cr, shade);
  cairo_fill(cr);
  cairo_pattern_destroy(shade);
}

void draw_figure(cairo_t* cr, const char* text, double x, int cell) {
  art::centred_text(cr, text, x, cell * cell_height + cell_height / 2.0, figure_size, figure_white, true, figure_face);
}

}  // namespace

void draw_digit_strip(cairo_t* cr, int width, int height) {
  // 0, 9, 8 ... 1, 0, blank: the value 10 shows the top 0.
  const int cells = height / cell_height;
  for (int cell = 0; cell < cells; ++cell) {
    draw_cell(cr, width, cell);
    if (cell == cells - 1) continue;
    const char digit[2] = {char('0' + (10 - cell) % 10), '\0'};
    draw_figure(cr, digit, width / 2.0, cell);
  }
}

void draw_hours_strip(cairo_t* cr, int width, int height) {
  // 23, 22 ... 01, 00, blank: two figures side by side in each cell.
  const int cells = height / cell_height;
  for (int cell = 0; cell < cells; ++cell) {
    draw_cell(cr, width, cell);
    if (cell == cells - 1) continue;
    const int hour = 23 - cell;
    const char tens[2] = {char('0' + hour / 10), '\0'};
    const char units[2] = {char('0' + hour % 10), '\0'};
    draw_figure(cr, tens, width / 4.0, cell);
    draw_figure(cr, units, width * 3 / 4.0, cell);
  }
}

void draw_colon_strip(cairo_t* cr, int width, int) {
  // The colon, then a blank cell.
  for (int cell = 0; cell < 2; ++cell) draw_cell(cr, width, cell);
  art::set_colour(cr, figure_white);
  for (double y : {4.5, 10.5}) {
    cairo_arc(cr, width / 2.0, y, 1.5, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void draw_drum_window(cairo_t* cr, int, int) {
  // The whole cell is seen through the window.
  art::fill_all(cr, window_black);
}

}  // namespace clock_gauge
