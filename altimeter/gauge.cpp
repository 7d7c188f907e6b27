// The "TRaltimeter" gauge: altitude on a pointer and a four-drum counter,
// the barometric setting on millibar and inch-of-mercury drums with the knob
// that asks the host to change it, a reference marker with its own knob, and
// the OFF flag over the altitude drums while the instrument is not powered.
#include "altimeter/dial.h"
#include "altimeter/drum_split.h"
#include "altimeter/reference_marker.h"
#include "altimeter/setting_knob.h"
#include "frame/callbacks.h"
#include "frame/declare.h"
#include "frame/named_records.h"
#include "frame/routines.h"
#include "frame/services.h"

namespace altimeter {
namespace {

using namespace frame;

constexpr std::int32_t dial_face = 1000;
constexpr std::int32_t pointer_bitmap = 2000;
constexpr std::int32_t marker_bitmap = 2030;
constexpr std::int32_t off_flag_bitmap = 2040;
constexpr std::int32_t setting_strip = 3000;        // every MB and IN HG drum
constexpr std::int32_t digit_strip = 3020;          // altitude thousands and hundreds
constexpr std::int32_t tens_strip = 3030;           // 00, 80, 60, 40, 20, 00
constexpr std::int32_t ten_thousands_strip = 3040;  // 5 to 1, then the hatched cell
constexpr std::int32_t setting_knob_bitmap = 4000;
constexpr std::int32_t marker_knob_bitmap = 4030;

constexpr std::uint32_t altitude_token = 74;
constexpr std::uint32_t millibar_token = 75;
constexpr std::uint32_t inch_token = 76;
constexpr std::uint32_t no_token = 0;

// The host changes its setting on these; the gauge only shows the result.
constexpr std::uint32_t setting_down_event = 65884;
constexpr std::uint32_t setting_up_event = 65883;

constexpr std::uint32_t altimeter_redraw_bit = 0x02;

// ---- Module state -------------------------------------------------------

ModuleVar altitude_source = token_var(altitude_token);
ModuleVar baro_mb_source = token_var(millibar_token);
ModuleVar baro_inhg_source = token_var(inch_token);
ModuleVar* const vars[] = {&altitude_source, &baro_mb_source, &baro_inhg_source};

// Drum positions, left to right in each counter.
double alt_ten_thousands = 0, alt_thousands = 0, alt_hundreds = 0, alt_tens = 0;
double mb_thousands = 0, mb_hundreds = 0, mb_tens = 0, mb_units = 0;
double inhg_tens = 0, inhg_units = 0, inhg_tenths = 0, inhg_hundredths = 0;

// Where the pointer stays while the instrument is not powered.
double held_pointer_angle = 0;

ReferenceMarker marker;

struct Counter {
  const ModuleVar& source;
  const CounterRule& rule;
  double* drums[4];
};

// Split afresh at every update, in this order.
const Counter counters[] = {
    {baro_mb_source, millibar_counter, {&mb_thousands, &mb_hundreds, &mb_tens, &mb_units}},
    {baro_inhg_source, inch_counter, {&inhg_tens, &inhg_units, &inhg_tenths, &inhg_hundredths}},
    {altitude_source, altitude_counter, {&alt_ten_thousands, &alt_thousands, &alt_hundreds, &alt_tens}},
};

// ---- Callbacks and handlers ----------------------------------------------

// One callback per drum; the drums follow their sources, powered or not.
template <const double& position>
double GAUGE_CALL drum_position(ModuleVar* /*binding*/) {
  return position;
}

double GAUGE_CALL altitude_pointer_value(ModuleVar* source) {
  if (power_state == powered) held_pointer_angle = needle_angle(dial_degrees(source->value));
  return held_pointer_angle;
}

// Follows the host's setting, not the icon's binding.
double GAUGE_CALL baro_knob_frame(ModuleVar* /*binding*/) { return setting_knob_frame(baro_mb_source.value); }

double GAUGE_CALL marker_knob_frame(ModuleVar* /*binding*/) { return knob_frame(marker); }

double GAUGE_CALL marker_pointer_value(ModuleVar* /*binding*/) { return needle_angle(marker); }

std::int32_t GAUGE_CALL marker_up(std::uint32_t, std::uint32_t) {
  turn_marker_up(marker);
  return 0;
}

std::int32_t GAUGE_CALL marker_down(std::uint32_t, std::uint32_t) {
  turn_marker_down(marker);
  return 0;
}

// ---- Element tree -------------------------------------------------------

constexpr Point dial_centre = {72, 72};
constexpr Point pointer_pivot = {5, 5};
constexpr Point marker_pivot = {-50, 5};  // the index runs just inside the rim
constexpr Point pointer_point = {58, 5};
constexpr Point marker_point = {0, 5};

constexpr Icon knob(std::int32_t first_frame, Point at, ValueCallback frame, ElementHeader** children) {
  Icon icon{};
  icon.header = element_header(kind_icon, first_frame, at, 0x1, children);
  icon.callback = frame;
  icon.frame_count = 8;
  return icon;
}

// Value 0 shows the strip's top cell, last_cell its bottom one.
constexpr MovingImage drum(std::int32_t strip, Point at, ValueCallback position, double last_cell,
                           ElementHeader** children) {
  MovingImage drum{};
  drum.header = element_header(kind_moving_image, strip, at, 0x3, children);
  drum.horizontal_callback = drum_column_value;
  drum.vertical_callback = position;
  drum.vertical_bounds[0] = 0;
  drum.vertical_bounds[1] = last_cell;
  return drum;
}

constexpr Needle needle(std::int32_t bitmap, std::uint32_t flags, Point pivot, std::uint32_t token,
                        ValueCallback angle, Point second_point, ElementHeader** children) {
  Needle needle{};
  needle.header = element_header(kind_needle, bitmap, dial_centre, flags, children, nullptr, pivot);
  needle.source = token_var(token);
  needle.callback = angle;
  needle.point_x = second_point.x;
  needle.point_y = second_point.y;
  return needle;
}

constexpr StaticImage image(std::int32_t bitmap, Point at, std::uint32_t flags, ElementHeader** children) {
  return {element_header(kind_static_image, bitmap, at, flags, children), nullptr, {}};
}

// Every element but the last has one child, the element on the next line:
// the tree is a chain from the dial down. The links are listed after the
// elements; child_of(n) is the children array of element n.
extern ElementHeader* chain[19][2];
constexpr ElementHeader** child_of(int element) { return chain[element - 1]; }

// Elements 1 to 20.
StaticImage background             = image(dial_face,       {0, 0},   0x1, child_of(1));
Icon marker_knob                   = knob(marker_knob_bitmap,  {118, 119}, marker_knob_frame, child_of(2));
Icon setting_knob                  = knob(setting_knob_bitmap, {11, 118},  baro_knob_frame,   child_of(3));
MovingImage mb_units_drum          = drum(setting_strip,       {61, 88},  drum_position<mb_units>,          10, child_of(4));
MovingImage mb_tens_drum           = drum(setting_strip,       {53, 88},  drum_position<mb_tens>,           10, child_of(5));
MovingImage mb_hundreds_drum       = drum(setting_strip,       {45, 88},  drum_position<mb_hundreds>,       10, child_of(6));
MovingImage mb_thousands_drum      = drum(setting_strip,       {37, 88},  drum_position<mb_thousands>,      10, child_of(7));
MovingImage inhg_hundredths_drum   = drum(setting_strip,       {102, 88}, drum_position<inhg_hundredths>,   10, child_of(8));
MovingImage inhg_tenths_drum       = drum(setting_strip,       {94, 88},  drum_position<inhg_tenths>,       10, child_of(9));
MovingImage inhg_units_drum        = drum(setting_strip,       {86, 88},  drum_position<inhg_units>,        10, child_of(10));
MovingImage inhg_tens_drum         = drum(setting_strip,       {78, 88},  drum_position<inhg_tens>,         10, child_of(11));
MovingImage alt_tens_drum          = drum(tens_strip,          {82, 45},  drum_position<alt_tens>,          10, child_of(12));
MovingImage alt_hundreds_drum      = drum(digit_strip,         {69, 45},  drum_position<alt_hundreds>,      10, child_of(13));
MovingImage alt_thousands_drum     = drum(digit_strip,         {53, 45},  drum_position<alt_thousands>,     10, child_of(14));
MovingImage alt_ten_thousands_drum = drum(ten_thousands_strip, {39, 45},  drum_position<alt_ten_thousands>, 5,  child_of(15));
StaticImage off_flag               = image(off_flag_bitmap, {38, 44}, 0x3, child_of(16));
Needle lit_pointer                 = needle(pointer_bitmap, 0x7, pointer_pivot, altitude_token, altitude_pointer_value, pointer_point, child_of(17));
Needle lit_marker                  = needle(marker_bitmap,  0x7, marker_pivot,  no_token,       marker_pointer_value,   marker_point,  child_of(18));
Needle unlit_pointer               = needle(pointer_bitmap, 0x3, pointer_pivot, altitude_token, altitude_pointer_value, pointer_point, child_of(19));
Needle unlit_marker                = needle(marker_bitmap,  0x3, marker_pivot,  no_token,       marker_pointer_value,   marker_point,  nullptr);

ElementHeader* chain[19][2] = {
    {&marker_knob.header, nullptr},          {&setting_knob.header, nullptr},
    {&mb_units_drum.header, nullptr},        {&mb_tens_drum.header, nullptr},
    {&mb_hundreds_drum.header, nullptr},     {&mb_thousands_drum.header, nullptr},
    {&inhg_hundredths_drum.header, nullptr}, {&inhg_tenths_drum.header, nullptr},
    {&inhg_units_drum.header, nullptr},      {&inhg_tens_drum.header, nullptr},
    {&alt_tens_drum.header, nullptr},        {&alt_hundreds_drum.header, nullptr},
    {&alt_thousands_drum.header, nullptr},   {&alt_ten_thousands_drum.header, nullptr},
    {&off_flag.header, nullptr},             {&lit_pointer.header, nullptr},
    {&lit_marker.header, nullptr},           {&unlit_pointer.header, nullptr},
    {&unlit_marker.header, nullptr},
};

ElementHeader* root = &background.header;

// ---- Lighting -----------------------------------------------------------

ElementHeader* const lit_set[] = {
    &background.header,
    &mb_units_drum.header, &mb_tens_drum.header, &mb_hundreds_drum.header, &mb_thousands_drum.header,
    &inhg_hundredths_drum.header, &inhg_tenths_drum.header, &inhg_units_drum.header, &inhg_tens_drum.header,
    &alt_tens_drum.header, &alt_hundreds_drum.header, &alt_thousands_drum.header, &alt_ten_thousands_drum.header,
    &off_flag.header,
};
ElementHeader* const lit_variants[] = {&lit_pointer.header, &lit_marker.header};
ElementHeader* const unlit_variants[] = {&unlit_pointer.header, &unlit_marker.header};

// ---- Mouse areas --------------------------------------------------------

// The host's cursors: 2 over the half that turns a knob down, 1 over the
// half that turns it up.
constexpr std::int32_t turn_down_cursor = 2;
constexpr std::int32_t turn_up_cursor = 1;
constexpr std::uint32_t knob_buttons = 0x20200000;

MouseRect mouse_list[] = {
    mouse_parent_area(0),
    //               box                 cursor            buttons       key event           handler
    mouse_child_area({3, 115, 15, 25},   turn_down_cursor, knob_buttons, setting_down_event, nullptr),
    mouse_child_area({18, 115, 15, 25},  turn_up_cursor,   knob_buttons, setting_up_event,   nullptr),
    mouse_child_area({110, 115, 15, 25}, turn_down_cursor, knob_buttons, 0,                  marker_down),
    mouse_child_area({125, 115, 15, 25}, turn_up_cursor,   knob_buttons, 0,                  marker_up),
    mouse_list_end(),
};

// ---- Routines -----------------------------------------------------------

const GaugeFrame gauge = {
    root, mouse_list, {root, lit_set, lit_variants, unlit_variants}, altimeter_redraw_bit,
    {DrawStep::power_read, DrawStep::lighting_change, DrawStep::redraw_request},
};

void split_counters() {
  for (const Counter& counter : counters) {
    const DrumPositions positions = split_into_drums(counter.source.value, counter.rule);
    for (std::size_t drum = 0; drum < positions.size(); ++drum) *counter.drums[drum] = positions[drum];
  }
}

void GAUGE_CALL query_routine() { query(gauge); }
void GAUGE_CALL install_routine(void* resource_handle) { install(gauge, resource_handle, vars, true); }
void GAUGE_CALL initialize_routine() {
  bind_tr_data();
  bind_electrical();
  update_lighting(gauge.lighting, power_state);
  element_list_initialize(root);
}
void GAUGE_CALL update_routine() {
  lookup_all(vars);
  split_counters();
  element_list_update(root);
}
void GAUGE_CALL generate_routine(std::uint32_t phase) { generate(gauge, phase); }
void GAUGE_CALL draw_routine() {
  run_draw_steps(gauge);
  // The flag covers the altitude drums in every state but powered, lit or not.
  show(&off_flag.header, power_state != powered);
  element_list_plot(root);
}
void GAUGE_CALL kill_routine() { kill(gauge); }

}  // namespace
}  // namespace altimeter

frame::GaugeHeader frame::gauge_header = {
    gauge_header_version, "TRaltimeter", &altimeter::root,
    altimeter::query_routine, altimeter::install_routine, altimeter::initialize_routine, altimeter::update_routine,
    altimeter::generate_routine, altimeter::draw_routine, altimeter::kill_routine,
    0, 83, {},
};
