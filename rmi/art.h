// The RMI's art: what each bitmap shows and where, shared by the drawing
// files of the face, card, pointers, knobs and flag.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "art/gauge_art.h"

namespace rmi {

using art::Colour;

// The card turns on the centre of pixel (113, 161) of the face. Its window
// covers 162 x 162 pixels from (32, 80), so that pixel is pixel (81, 81) of
// the window; the 256-pixel texture is seen 1.58 times smaller.
constexpr double card_centre_x = 113.5, card_centre_y = 161.5;
constexpr double window_centre = 81.5;
constexpr double card_scale = 1.58;
constexpr double texture_centre = window_centre * card_scale;
constexpr double card_face_radius = 79;  // face pixels
constexpr double bezel_radius = 86;

constexpr Colour face_black = {0.07, 0.07, 0.075};
constexpr Colour card_face = {0.10, 0.10, 0.11};
constexpr Colour marking = {0.93, 0.93, 0.90};
constexpr Colour pointer1_colour = {0.45, 0.92, 0.50};
constexpr Colour pointer2_colour = {0.98, 0.80, 0.25};

void draw_face(cairo_t* cr, int width, int height);
void draw_card(cairo_t* cr, int width, int height);
void draw_card_window(cairo_t* cr, int width, int height);
void draw_pointer1(cairo_t* cr, int width, int height);
void draw_pointer2(cairo_t* cr, int width, int height);
// The knob turned toward the given direction: degrees clockwise from up.
void draw_knob(cairo_t* cr, double pointing);
void draw_heading_flag(cairo_t* cr, int width, int height);

// The pointers' own marks, drawn again small in the face's legend: a
// dashed single bar and a double bar from x0 to x1 along y (either way
// round), and an arrowhead whose base stands at base_x. Each is outlined
// in near-black so that it reads over the card's white marks.
void dashed_bar(cairo_t* cr, double x0, double x1, double y, double width, double dash, Colour colour);
void double_bar(cairo_t* cr, double x0, double x1, double y, double spacing, double width, Colour colour);
void arrowhead(cairo_t* cr, double base_x, double tip_x, double y, double half_width, Colour colour);

std::vector<std::uint8_t> make_click();

}  // namespace rmi
