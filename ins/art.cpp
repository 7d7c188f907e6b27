// The face of the INS display unit: the present-position readout window at
// the top, where the host writes the two lines, over the unit's selector and
// keyboard.
#include <algorithm>
#include <cmath>

#include "art/draw.h"
#include "art/gauge_art.h"
#include "ins/resources.h"

namespace ins {
namespace {

using art::Colour;

constexpr Colour body = {0.16, 0.17, 0.18};
constexpr Colour bezel = {0.30, 0.31, 0.33};
constexpr Colour legend = {0.92, 0.92, 0.88};
constexpr Colour key_face = {0.23, 0.24, 0.26};
constexpr Colour amber = {0.95, 0.62, 0.15};

// A key's legend, bold: at the key's own size when it fits the face with a
// margin either side, else condensed and as large as fits (INSERT).
void draw_legend(cairo_t* cr, const char* text, double x, double y, double size, double width) {
  constexpr double margin = 4;
  const char* face = "DejaVu Sans";
  cairo_text_extents_t extents;
  // The face and size must be set before measuring. The loop leaves face and extents from the last
  // candidate tried, and the lines after it rely on both.
  for (const char* candidate : {"DejaVu Sans", "DejaVu Sans Condensed"}) {
    face = candidate;
    cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, text, &extents);
    if (extents.width <= width - 2 * margin) break;
  }
  // Width grows in step with size, so a condensed legend 48 wide on a key 40 wide is drawn at 13 *
  // 32 / 48, about 8.7; one that fits keeps its size through the min.
  const double fitting = std::min(size, size * (width - 2 * margin) / extents.width);
  art::centred_text(cr, text, x, y, fitting, legend, true, face);
}

void draw_key(cairo_t* cr, double x, double y, double w, double h, const char* top, const char* bottom) {
  art::rounded_rectangle(cr, x, y, w, h, 4);
  art::set_colour(cr, key_face);
  cairo_fill_preserve(cr);
  art::set_colour(cr, art::near_black);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  art::rounded_rectangle(cr, x + 1.5, y + 1.5, w - 3, h / 2, 3);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
  cairo_fill(cr);
  // A null bottom means a single legend, fitted to the key. The paired form uses fixed sizes with
  // no fitting, so both its texts must be short.
  if (bottom == nullptr) {
    draw_legend(cr, top, x + w / 2, y + h / 2, 13, w);
  } else {
    art::centred_text(cr, top, x + w / 2, y + h * 0.32, 8, legend, true);
    art::centred_text(cr, bottom, x + w / 2, y + h * 0.68, 12, legend, true);
  }
}

void draw_selector(cairo_t* cr, double cx, double cy) {
  static const char* const positions[] = {"TK/GS", "HDG/DA", "XTK/TKE", "POS", "WPT", "DIS/TIME", "WIND", "DSRTK/STS"};
  for (int i = 0; i < 8; ++i) {
    // Eight positions spread over 300 degrees, from -150 to 150 clockwise from the top. Cairo
    // measures angles from the x axis with y downward, hence the quarter turn taken off; POS, i =
    // 3, lies 21.4 degrees left of the top.
    const double angle = (-150 + i * 300.0 / 7) * M_PI / 180 - M_PI / 2;
    const double lx = cx + std::cos(angle) * 34, ly = cy + std::sin(angle) * 34;
    art::centred_text(cr, positions[i], lx, ly, 6.2, i == 3 ? amber : legend, true);
    art::set_colour(cr, legend);
    cairo_set_line_width(cr, 1);
    // Radii nest outward: pointer to 15, knob edge at 17, tick from 19 to 24, label centre at 34.
    cairo_move_to(cr, cx + std::cos(angle) * 19, cy + std::sin(angle) * 19);
    cairo_line_to(cr, cx + std::cos(angle) * 24, cy + std::sin(angle) * 24);
    cairo_stroke(cr);
  }
  cairo_arc(cr, cx, cy, 17, 0, 2 * M_PI);
  cairo_pattern_t* knob = cairo_pattern_create_radial(cx - 5, cy - 5, 2, cx, cy, 17);
  cairo_pattern_add_color_stop_rgb(knob, 0, 0.42, 0.43, 0.45);
  cairo_pattern_add_color_stop_rgb(knob, 1, 0.12, 0.12, 0.13);
  cairo_set_source(cr, knob);
  cairo_fill(cr);
  // The context holds its own reference to its source, so the pattern can be released here.
  cairo_pattern_destroy(knob);
  // Pointer toward POS.
  const double pos = (-150 + 3 * 300.0 / 7) * M_PI / 180 - M_PI / 2;
  // Drawn after the knob, which would otherwise cover it. pos repeats the loop's angle formula
  // with i = 3 and must change with it.
  art::set_colour(cr, legend);
  cairo_set_line_width(cr, 3);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx + std::cos(pos) * 15, cy + std::sin(pos) * 15);
  cairo_stroke(cr);
  art::centred_text(cr, "DATA", cx, cy + 48, 7, legend, true);
}

void draw_face(cairo_t* cr, int width, int height) {
  art::fill_all(cr, body);
  // Bezel with four screws.
  cairo_set_line_width(cr, 3);
  art::set_colour(cr, bezel);
  // The line is 3 wide and centred on the path, so an inset of 2.5 leaves it 1 to 4 from the edge.
  art::rounded_rectangle(cr, 2.5, 2.5, width - 5, height - 5, 8);
  cairo_stroke(cr);
  for (double sx : {10.0, width - 10.0}) {
    for (double sy : {10.0, height - 10.0}) {
      cairo_arc(cr, sx, sy, 3.2, 0, 2 * M_PI);
      art::set_colour(cr, {0.45, 0.46, 0.48});
      cairo_fill(cr);
      art::set_colour(cr, art::near_black);
      cairo_set_line_width(cr, 1);
      cairo_move_to(cr, sx - 2.2, sy);
      cairo_line_to(cr, sx + 2.2, sy);
      cairo_stroke(cr);
    }
  }
  // Readout window: the latitude line at x 34, the longitude line at x 152.
  art::rounded_rectangle(cr, 24, 10, 252, 40, 4);
  art::set_colour(cr, {0.03, 0.04, 0.03});
  cairo_fill_preserve(cr);
  art::set_colour(cr, {0.40, 0.41, 0.43});
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  art::centred_text(cr, "LAT", 82, 58, 8, legend, true);
  art::centred_text(cr, "LONG", 206, 58, 8, legend, true);
  art::centred_text(cr, "INS", 150, 71, 8, amber, true);

  draw_selector(cr, 58, 128);

  // Keyboard: hemisphere letters on the keys that carry them.
  static const char* const tops[12] = {nullptr, "N", nullptr, "W",     nullptr, "E",
                                       nullptr, "S", nullptr, nullptr, nullptr, nullptr};
  // tops and digits share one index, row by row, so N falls on 2, W on 4, E on 6 and S on 8.
  static const char* const digits[12] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "CLR", "0", "INSERT"};
  for (int i = 0; i < 12; ++i) {
    // Four rows of three keys, 40 by 30 with gaps of 6: INSERT, i = 11, starts at x 218, y 190 and
    // ends at 258, 220, clear of the lamps at 268.
    const double x = 126 + (i % 3) * 46, y = 82 + (i / 3) * 36;
    if (tops[i] != nullptr) {
      draw_key(cr, x, y, 40, 30, tops[i], digits[i]);
    } else {
      draw_key(cr, x, y, 40, 30, digits[i], nullptr);
    }
  }
  // Status lamps.
  static const char* const lamps[] = {"ALERT", "BAT", "WARN", "READY"};
  for (int i = 0; i < 4; ++i) {
    const double y = 86 + i * 22;
    art::rounded_rectangle(cr, 268, y, 24, 14, 2);
    art::set_colour(cr, {0.10, 0.10, 0.10});
    cairo_fill(cr);
    art::centred_text(cr, lamps[i], 280, y + 7, 5.5, i == 3 ? Colour{0.45, 0.8, 0.45} : amber, true);
  }
}

constexpr art::BitmapArt bitmap_art[] = {
    {bitmaps::display_face, 300, 239, draw_face},
};
static_assert(art::draws_exactly(bitmap_art, bitmaps::all));

// Nothing here calls draw_face directly: the constructor of this namespace-scope object is handed
// the table, under the name ins_gauge.
const art::Registration registration({"ins_gauge", bitmap_art, {}});

}  // namespace

}  // namespace ins
