// The drum strips, read through one-cell windows: the cells run from top to
// bottom as the drums' positions count, so a digit d stands at position
// 10 − d and both ends of a ten-digit strip carry 0.
#include <vector>

#include "altimeter/art.h"
#include "art/draw.h"

namespace altimeter {
namespace {

constexpr const char* condensed = "DejaVu Sans Condensed";

// One cell of cell_height pixels per label, from the top; a null label is
// the hatched cell that stands for a leading zero.
void draw_cells(cairo_t* cr, int width, const std::vector<const char*>& labels, double cell_height,
                double figure_size) {
  art::fill_all(cr, drum_black);
  for (std::size_t cell = 0; cell < labels.size(); ++cell) {
    const double top = cell_height * double(cell);
    if (labels[cell] != nullptr) {
      art::centred_text(cr, labels[cell], width / 2.0, top + cell_height / 2, figure_size, figure_white, true,
                        condensed);
      continue;
    }
    cairo_save(cr);
    cairo_rectangle(cr, 1, top + 1, width - 2, cell_height - 2);
    cairo_clip(cr);
    art::set_colour(cr, figure_white);
    cairo_set_line_width(cr, 2.5);
    for (double x = -cell_height; x < width + cell_height; x += 6) {
      cairo_move_to(cr, x, top + cell_height);
      cairo_line_to(cr, x + cell_height, top);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
  }
}

const std::vector<const char*> ten_digits = {"0", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"};

}  // namespace

// 11 cells of 12 px for every MB and IN HG drum.
void draw_setting_strip(cairo_t* cr, int width, int /*height*/) { draw_cells(cr, width, ten_digits, 12, 11); }

// 11 cells of 22 px for the altitude thousands and hundreds.
void draw_digit_strip(cairo_t* cr, int width, int /*height*/) { draw_cells(cr, width, ten_digits, 22, 19); }

// 6 cells of 22 px, each 20 ft: the tens drum moves half a cell per 10 ft.
void draw_tens_strip(cairo_t* cr, int width, int /*height*/) {
  draw_cells(cr, width, {"00", "80", "60", "40", "20", "00"}, 22, 17);
}

// 6 cells of 22 px: 5 to 1, then the hatched cell for below 10,000 ft.
void draw_ten_thousands_strip(cairo_t* cr, int width, int /*height*/) {
  draw_cells(cr, width, {"5", "4", "3", "2", "1", nullptr}, 22, 19);
}

// The window lets the strip show through its whole cell.
void draw_drum_window(cairo_t* cr, int /*width*/, int /*height*/) { art::fill_all(cr, drum_black); }

}  // namespace altimeter
