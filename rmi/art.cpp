// The RMI's face, and the list of everything the art program draws for the
// module: the face, the card and its window, the pointers, the knob frames,
// the heading flag and the click.
#include <cmath>

#include "art/draw.h"
#include "rmi/art.h"
#include "rmi/resources.h"

namespace rmi {
namespace {

using art::centred_text;
using art::near_black;
using art::set_colour;

constexpr Colour legend = {0.86, 0.86, 0.84};
constexpr Colour bezel = {0.24, 0.24, 0.26};

void readout_window(cairo_t* cr, double x, double y, const char* label) {
  art::rounded_rectangle(cr, x + 1.5, y + 1.5, 70, 27, 3);
  set_colour(cr, {0.02, 0.02, 0.02});
  cairo_fill_preserve(cr);
  set_colour(cr, {0.32, 0.32, 0.34});
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  centred_text(cr, label, x + 36.5, y - 9, 9.5, legend, true);
}

void bezel_ring(cairo_t* cr) {
  const double cx = card_centre_x, cy = card_centre_y;
  cairo_arc(cr, cx, cy, bezel_radius, 0, 2 * M_PI);
  set_colour(cr, bezel);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, bezel_radius, 0, 2 * M_PI);
  set_colour(cr, {0.38, 0.38, 0.40});
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, card_face_radius, 0, 2 * M_PI);
  set_colour(cr, card_face);
  cairo_fill(cr);
  // Index marks every 45 degrees round the card.
  set_colour(cr, legend);
  cairo_set_line_width(cr, 2);
  for (int degrees = 45; degrees < 360; degrees += 45) {
    const double a = degrees * M_PI / 180;
    cairo_move_to(cr, cx + std::sin(a) * (card_face_radius + 1), cy - std::cos(a) * (card_face_radius + 1));
    cairo_line_to(cr, cx + std::sin(a) * (bezel_radius - 1.5), cy - std::cos(a) * (bezel_radius - 1.5));
    cairo_stroke(cr);
  }
  // The lubber mark: a fixed triangle at the top, its tip on the card's edge.
  cairo_move_to(cr, cx, cy - card_face_radius + 1);
  cairo_line_to(cr, cx - 6, cy - bezel_radius - 2);
  cairo_line_to(cr, cx + 6, cy - bezel_radius - 2);
  cairo_close_path(cr);
  set_colour(cr, {0.98, 0.98, 0.96});
  cairo_fill_preserve(cr);
  set_colour(cr, near_black);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// ADF, with the two pointers' marks pointing to their knobs.
void adf_legend(cairo_t* cr, double y) {
  const double cx = card_centre_x;
  centred_text(cr, "ADF", cx, y, 11, legend, true);
  dashed_bar(cr, cx - 20, cx - 50, y, 3, 6, pointer1_colour);
  arrowhead(cr, cx - 50, cx - 64, y, 6, pointer1_colour);
  double_bar(cr, cx + 20, cx + 52, y, 7, 2.6, pointer2_colour);
  arrowhead(cr, cx + 52, cx + 66, y, 7, pointer2_colour);
}

// 229 x 330.
void draw_face(cairo_t* cr, int width, int height) {
  art::fill_all(cr, face_black);
  art::rounded_rectangle(cr, 1.5, 1.5, width - 3, height - 3, 10);
  set_colour(cr, {0.20, 0.20, 0.22});
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // DME readouts: the host writes their distances in the windows.
  readout_window(cr, 28, 40, "DME-L");
  readout_window(cr, 126, 40, "DME-R");
  bezel_ring(cr);
  // VOR above each knob, toward where the knob points for it.
  centred_text(cr, "VOR", 36, 210, 10, legend, true);
  centred_text(cr, "VOR", 192, 213, 10, legend, true);
  adf_legend(cr, 300);
}

template <int Pointing>
void knob_frame(cairo_t* cr, int, int) {
  draw_knob(cr, Pointing);
}

using frame::icon_frame;
using frame::window_of;
using namespace bitmaps;

constexpr art::BitmapArt bitmap_art[] = {
    {face, 229, 330, draw_face},
    {compass_card, 256, 256, draw_card, card_face},
    {window_of(compass_card), 162, 162, draw_card_window, card_face},
    {pointer1_bar, 140, 23, draw_pointer1},
    {pointer2_bar, 140, 27, draw_pointer2},
    {left_knob, 69, 69, knob_frame<90>},                 // ADF: pointing right
    {icon_frame(left_knob, 1), 69, 69, knob_frame<0>},   // VOR: pointing up
    {right_knob, 69, 69, knob_frame<270>},               // ADF: pointing left
    {icon_frame(right_knob, 1), 69, 69, knob_frame<0>},  // VOR: pointing up
    {heading_flag, 138, 36, draw_heading_flag},
};
static_assert(art::draws_exactly(bitmap_art, rmi::bitmaps::all));

constexpr art::SoundArt sound_art[] = {
    {sounds::click, make_click},
};
static_assert(art::makes_exactly(sound_art, sounds::all));

const art::Registration registration({"rmi_gauge", bitmap_art, sound_art});

}  // namespace
}  // namespace rmi
