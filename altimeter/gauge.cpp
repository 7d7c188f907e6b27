// The "TRaltimeter" gauge: altitude on a pointer and a four-drum counter,
// the barometric setting on millibar and inch-of-mercury drums with the knob
// that asks the host to change it, a reference marker with its own knob, and
// the OFF flag over the altitude drums while the instrument is not powered.
//
// Reads   tokens 74 (altitude, feet), 75 (setting, millibars), 76 (setting,
//         inches of mercury); "ELECTRICAL" state word; "TR_Data" redraw
//         flags (bit 0x02)
// Writes  "TR_Data" redraw flags: clears its own bit once it has redrawn
// Raises  65884 (setting down) and 65883 (setting up) from the setting knob
// Plays   no sounds
#include "altimeter/dial.h"
#include "altimeter/drum_split.h"
#include "altimeter/reference_marker.h"
#include "altimeter/resources.h"
#include "altimeter/setting_knob.h"
#include "frame/elements.h"
#include "frame/gauge_definition.h"
#include "frame/named_records.h"

namespace altimeter {
namespace {

using namespace frame;

constexpr std::uint32_t altitude_token = 74;
constexpr std::uint32_t millibar_token = 75;
constexpr std::uint32_t inch_token = 76;
constexpr std::uint32_t no_token = 0;

// The host changes its setting on these; the gauge only shows the result.
constexpr std::uint32_t setting_down_event = 65884;
constexpr std::uint32_t setting_up_event = 65883;

// ---- Module state -------------------------------------------------------

ModuleVar altitude_source = token_var(altitude_token);
ModuleVar baro_mb_source = token_var(millibar_token);
ModuleVar baro_inhg_source = token_var(inch_token);
// Bound and refreshed in this order.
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

// A chain from the dial down: every element but the last has one child, the
// element on the line above. Declared from the chain's end.

constexpr Point dial_centre = {72, 72};
constexpr NeedleFields altitude_pointer = {.bitmap = bitmaps::pointer,
                                           .at = dial_centre,
                                           .pivot = {5, 5},
                                           .point = {58, 5},
                                           .token = altitude_token,
                                           .angle = altitude_pointer_value};
// The index runs just inside the rim.
constexpr NeedleFields reference_marker = {.bitmap = bitmaps::marker,
                                           .at = dial_centre,
                                           .pivot = {-50, 5},
                                           .point = {0, 5},
                                           .token = no_token,
                                           .angle = marker_pointer_value};

constexpr std::uint32_t drum_flags = 0x3;
constexpr IconFields knob(std::int32_t first_frame, Point at, ValueCallback frame) {
  return {.first_frame = first_frame, .at = at, .frame = frame, .frame_count = bitmaps::knob_frames};
}
// Value 0 shows the strip's top cell, last_cell its bottom one.
constexpr DrumFields counter_drum(std::int32_t strip, Point at, ValueCallback position, double last_cell) {
  return {.strip = strip, .at = at, .position = position, .bounds = {0, last_cell}};
}

using bitmaps::digit_strip, bitmaps::setting_strip, bitmaps::tens_strip, bitmaps::ten_thousands_strip;

// clang-format off
// Elements 20 to 1.
Needle unlit_marker                = needle(reference_marker, 0x3);
Needle unlit_pointer               = needle(altitude_pointer, 0x3, children<unlit_marker>);
Needle lit_marker                  = needle(reference_marker, 0x7, children<unlit_pointer>);
Needle lit_pointer                 = needle(altitude_pointer, 0x7, children<lit_marker>);
StaticImage off_flag               = static_image({bitmaps::off_flag, {38, 44}}, 0x3, children<lit_pointer>);
//                                                 strip                position   drum                               last
MovingImage alt_ten_thousands_drum = drum(counter_drum(ten_thousands_strip, {39, 45},  drum_position<alt_ten_thousands>, 5),  drum_flags, children<off_flag>);
MovingImage alt_thousands_drum     = drum(counter_drum(digit_strip,         {53, 45},  drum_position<alt_thousands>,     10), drum_flags, children<alt_ten_thousands_drum>);
MovingImage alt_hundreds_drum      = drum(counter_drum(digit_strip,         {69, 45},  drum_position<alt_hundreds>,      10), drum_flags, children<alt_thousands_drum>);
MovingImage alt_tens_drum          = drum(counter_drum(tens_strip,          {82, 45},  drum_position<alt_tens>,          10), drum_flags, children<alt_hundreds_drum>);
MovingImage inhg_tens_drum         = drum(counter_drum(setting_strip,       {78, 88},  drum_position<inhg_tens>,         10), drum_flags, children<alt_tens_drum>);
MovingImage inhg_units_drum        = drum(counter_drum(setting_strip,       {86, 88},  drum_position<inhg_units>,        10), drum_flags, children<inhg_tens_drum>);
MovingImage inhg_tenths_drum       = drum(counter_drum(setting_strip,       {94, 88},  drum_position<inhg_tenths>,       10), drum_flags, children<inhg_units_drum>);
MovingImage inhg_hundredths_drum   = drum(counter_drum(setting_strip,       {102, 88}, drum_position<inhg_hundredths>,   10), drum_flags, children<inhg_tenths_drum>);
MovingImage mb_thousands_drum      = drum(counter_drum(setting_strip,       {37, 88},  drum_position<mb_thousands>,      10), drum_flags, children<inhg_hundredths_drum>);
MovingImage mb_hundreds_drum       = drum(counter_drum(setting_strip,       {45, 88},  drum_position<mb_hundreds>,       10), drum_flags, children<mb_thousands_drum>);
MovingImage mb_tens_drum           = drum(counter_drum(setting_strip,       {53, 88},  drum_position<mb_tens>,           10), drum_flags, children<mb_hundreds_drum>);
MovingImage mb_units_drum          = drum(counter_drum(setting_strip,       {61, 88},  drum_position<mb_units>,          10), drum_flags, children<mb_tens_drum>);
Icon setting_knob                  = icon(knob(bitmaps::setting_knob, {11, 118},  baro_knob_frame),   0x1, children<mb_units_drum>);
Icon marker_knob                   = icon(knob(bitmaps::marker_knob,  {118, 119}, marker_knob_frame), 0x1, children<setting_knob>);
StaticImage background             = static_image({bitmaps::dial_face, {0, 0}}, 0x1, children<marker_knob>);
// clang-format on

// ---- Lighting -----------------------------------------------------------

ElementHeader* const lit_set[] = {
    &background.header,
    &mb_units_drum.header,
    &mb_tens_drum.header,
    &mb_hundreds_drum.header,
    &mb_thousands_drum.header,
    &inhg_hundredths_drum.header,
    &inhg_tenths_drum.header,
    &inhg_units_drum.header,
    &inhg_tens_drum.header,
    &alt_tens_drum.header,
    &alt_hundreds_drum.header,
    &alt_thousands_drum.header,
    &alt_ten_thousands_drum.header,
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

// clang-format off
MouseRect mouse_list[] = {
    mouse_parent_area(0),
    //               box                 cursor            buttons       key event           handler
    mouse_child_area({3, 115, 15, 25},   turn_down_cursor, knob_buttons, setting_down_event, nullptr),
    mouse_child_area({18, 115, 15, 25},  turn_up_cursor,   knob_buttons, setting_up_event,   nullptr),
    mouse_child_area({110, 115, 15, 25}, turn_down_cursor, knob_buttons, 0,                  marker_down),
    mouse_child_area({125, 115, 15, 25}, turn_up_cursor,   knob_buttons, 0,                  marker_up),
    mouse_list_end(),
};
// clang-format on

// ---- Routines -----------------------------------------------------------

const NamedRecord* const record_order[] = {&tr_data_record, &electrical_record};
constexpr DrawStep draw_order[] = {DrawStep::power_read, DrawStep::lighting_change, DrawStep::redraw_request};

void split_counters() {
  for (const Counter& counter : counters) {
    const DrumPositions positions = split_into_drums(counter.source.value, counter.rule);
    for (std::size_t drum = 0; drum < positions.size(); ++drum) *counter.drums[drum] = positions[drum];
  }
}

// The flag covers the altitude drums in every state but powered, lit or not.
void show_off_flag() { show(&off_flag.header, power_state != powered); }

constexpr GaugeDefinition gauge = {
    .name = "TRaltimeter",
    .default_width = 83,
    .root = &background.header,
    .mouse_list = mouse_list,
    .bind_order = vars,
    .record_order = record_order,
    .lookup_order = vars,
    .lighting = {lit_set, lit_variants, unlit_variants},
    .redraw_bit = 0x02,
    .draw_order = draw_order,
    .on_update = split_counters,
    .on_draw = show_off_flag,
};

}  // namespace
}  // namespace altimeter

constinit frame::GaugeHeader frame::gauge_header = frame::header_of<altimeter::gauge>();
