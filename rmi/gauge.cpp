// The "nq52xa.TRrmi" gauge: a compass card turned by the heading under the
// IRS validity rules, two bearing pointers each selectable between VOR and
// ADF by a knob that clicks, a heading flag and the two DME readouts.
//
// Reads   tokens 81 (heading), 25 and 59 (VOR 1 and 2 bearings), 46 and 55
//         (NAV 1 and 2 status words), 39 (ADF relative bearing, bound
//         twice), 31 and 35 (DME 1 and 2 distances; 32, 30 and 36, 34 are
//         bound beside them), 1 (ticks); "ELECTRICAL" state word;
//         "STARTERS_IRS" selected unit and that unit's mode, heading offset,
//         heading and position; "TR_Data" redraw flags (bit 0x80)
// Writes  "TR_Data" redraw flags: clears its own bit once it has redrawn
// Raises  no key events
// Plays   "CLICK" from its own resources as a knob turns, asynchronously;
//         stops it at kill
#include "frame/elements.h"
#include "frame/gauge_definition.h"
#include "frame/named_records.h"
#include "frame/services.h"
#include "frame/system_calls.h"
#include "rmi/bearings.h"
#include "rmi/bit_patterns.h"
#include "rmi/dme_text.h"
#include "rmi/heading.h"
#include "rmi/resources.h"

namespace rmi {
namespace {

using namespace frame;

// Host variables.
constexpr std::uint32_t heading_token = 81;
constexpr std::uint32_t tick_token = 1;  // the needles' placeholder: their callbacks ignore it

// Selector positions, and the knob frame that shows each.
constexpr std::int32_t adf = 0;
constexpr std::int32_t vor = 1;

// Module state.
std::int32_t pointer1_selector = vor;
std::int32_t pointer2_selector = vor;
double pointer1_angle = 0;
double pointer2_angle = 0;
double card_heading = 0;
bool heading_valid = true;
std::uint8_t* irs_record = nullptr;
ModuleVar irs_binding = {};
void* sound_module = nullptr;
bool click_played = false;

double GAUGE_CALL pointer1_value(ModuleVar* source);
double GAUGE_CALL pointer2_value(ModuleVar* source);
double GAUGE_CALL card_value(ModuleVar* rotation);
double GAUGE_CALL selector1_frame(ModuleVar* source);
double GAUGE_CALL selector2_frame(ModuleVar* source);
double GAUGE_CALL dme_left_text(double value);
double GAUGE_CALL dme_right_text(double value);
std::int32_t GAUGE_CALL toggle_selector_1(std::uint32_t, std::uint32_t);
std::int32_t GAUGE_CALL toggle_selector_2(std::uint32_t, std::uint32_t);

// ---- Elements ------------------------------------------------------------

FailureRecord card_failures[] = {{11, 1, 0}, {1, 1, 0}, failure_list_end};
FailureRecord string_failures[] = {{1, 3, 0}, failure_list_end};

// The 256-pixel texture covers 162 x 162 pixels of the face.
// clang-format off
constexpr SpriteFields card = {.texture = bitmaps::compass_card, .at = {32, 80}, .centre = {113, 161},
                             .rotation_token = heading_token, .rotation = card_value, .texture_scale = 1.58f,
                             .integers = {113, 76}, .failures = card_failures};

// Every needle turns on the card's centre.
constexpr NeedleFields pointer1 = {.bitmap = bitmaps::pointer1_bar, .at = {113, 161}, .pivot = {70, 11}, .point = {139, 14},
                                 .token = tick_token, .angle = pointer1_value, .extra_word = 8};
constexpr NeedleFields pointer2 = {.bitmap = bitmaps::pointer2_bar, .at = {113, 161}, .pivot = {70, 13}, .point = {139, 11},
                                 .token = tick_token, .angle = pointer2_value, .extra_word = 8};

constexpr std::uint32_t knob_flags = 0x3;
constexpr IconFields left_selector = {.first_frame = bitmaps::left_knob, .at = {13, 209}, .frame = selector1_frame, .frame_count = 2};
constexpr IconFields right_selector = {.first_frame = bitmaps::right_knob, .at = {145, 212}, .frame = selector2_frame, .frame_count = 2};
// clang-format on

constexpr TextFields dme_readout(Point at, std::uint32_t distance_token, std::uint32_t second_token,
                                 std::uint32_t third_token, StringCallback write_distance) {
  return {.at = at,
          .tokens = {distance_token, second_token, third_token},
          .callbacks = {},
          .write = write_distance,
          .box = {73, 30},
          .colours = {0xB2B2B2, 0x000000, 0xFFFFFF},
          .font = "Quartz",
          .max_length = 5,
          .failures = string_failures};
}

// From the heading flag up to the lit card a chain, each element the one
// child of the next; the background holds the lit card and the two readouts.
StaticImage heading_flag = static_image({bitmaps::heading_flag, {10, 80}}, 0x3);
Needle pointer2_unlit = needle(pointer2, 0x3, children<heading_flag>);
Needle pointer1_unlit = needle(pointer1, 0x3, children<pointer2_unlit>);
Needle pointer2_lit = needle(pointer2, 0x7, children<pointer1_unlit>);
Needle pointer1_lit = needle(pointer1, 0x7, children<pointer2_lit>);
Icon left_knob = icon(left_selector, knob_flags, children<pointer1_lit>);
Icon right_knob = icon(right_selector, knob_flags, children<left_knob>);
Sprite card_unlit = sprite(card, 0x3, children<right_knob>);
Sprite card_lit = sprite(card, 0x7, children<card_unlit>);
// clang-format off
//                                        position  tokens      text
StringElement dme_left = text(dme_readout({28, 40}, 31, 32, 30, dme_left_text), 0x2);
StringElement dme_right = text(dme_readout({126, 40}, 35, 36, 34, dme_right_text), 0x2);
// clang-format on
StaticImage background = static_image({bitmaps::face, {0, 0}}, 0x1, children<card_lit, dme_left, dme_right>);

// ---- Mouse areas ---------------------------------------------------------

// The host's hand cursor over each knob.
constexpr std::int32_t hand_cursor = 5;
constexpr std::uint32_t knob_buttons = 0x20000000;

// clang-format off
MouseRect mouse_list[] = {
    mouse_parent_area(42022),
    //                box                 cursor       buttons       key  handler
    mouse_child_area({15, 220, 50, 50},  hand_cursor, knob_buttons, 0,   toggle_selector_1),
    mouse_child_area({145, 220, 50, 50}, hand_cursor, knob_buttons, 0,   toggle_selector_2),
    mouse_list_end(),
};
// clang-format on

// ---- Bindings ------------------------------------------------------------

ModuleVar vor1_source = token_var(25);  // 1/65536 of a turn
ModuleVar nav1_status = token_var(46);
ModuleVar vor2_source = token_var(59);  // relative bearing
ModuleVar nav2_status = token_var(55);
ModuleVar adf1_source = token_var(39);  // relative bearing
ModuleVar adf2_source = token_var(39);  // the same variable, bound again
ModuleVar* const bind_order[] = {&vor1_source, &nav1_status, &vor2_source, &nav2_status, &adf1_source, &adf2_source};
ModuleVar* const lookup_order[] = {&vor1_source, &nav1_status, &adf1_source, &vor2_source, &nav2_status, &adf2_source};

const NamedRecord irs_units = {frame::schema::starters_irs::name, &irs_binding, &irs_record};
const NamedRecord* const record_order[] = {&tr_data_record, &irs_units, &electrical_record};

// ---- Lighting ------------------------------------------------------------

ElementHeader* const lit_set[] = {&background.header, &heading_flag.header, &dme_left.header, &dme_right.header};
ElementHeader* const lit_variants[] = {&card_lit.header, &pointer1_lit.header, &pointer2_lit.header};
ElementHeader* const unlit_variants[] = {&card_unlit.header, &pointer1_unlit.header, &pointer2_unlit.header};

constexpr DrawStep draw_order[] = {DrawStep::power_read, DrawStep::redraw_request, DrawStep::lighting_change};

// ---- Computations --------------------------------------------------------

bool powered_now() { return power_state == powered; }

std::optional<IrsUnit> irs_unit() { return irs_record != nullptr ? selected_unit(irs_record) : std::nullopt; }

// Without an IRS record the heading keeps the validity it had.
void check_heading() {
  if (irs_record == nullptr) return;
  const std::optional<IrsUnit> unit = irs_unit();
  heading_valid = unit && heading_within_limits(*unit);
}

void aim_pointers() {
  // The heading the lit card's binding holds since the last element update.
  const double card_binding = card_lit.rotation.source.value;
  const double target1 = pointer1_selector == vor
                             ? vor1_target(vor1_source.value, status_word(nav1_status), card_binding)
                             : adf_target(adf1_source.value);
  pointer1_angle = track(pointer1_angle, target1, powered_now());
  const double target2 = pointer2_selector == vor ? vor2_target(vor2_source.value, status_word(nav2_status))
                                                  : adf_target(adf2_source.value);
  pointer2_angle = track(pointer2_angle, target2, powered_now());
}

double GAUGE_CALL pointer1_value(ModuleVar*) { return pointer1_angle; }
double GAUGE_CALL pointer2_value(ModuleVar*) { return pointer2_angle; }

// Called for both cards, so it gives the same result twice in a frame.
double GAUGE_CALL card_value(ModuleVar* rotation) {
  if (!powered_now()) return card_heading;
  card_heading = rotation->value;
  if (irs_record != nullptr) card_heading = card_rule(card_heading, heading_valid, irs_unit());
  return card_heading;
}

double GAUGE_CALL selector1_frame(ModuleVar*) { return pointer1_selector; }
double GAUGE_CALL selector2_frame(ModuleVar*) { return pointer2_selector; }

double GAUGE_CALL dme_left_text(double value) {
  write_dme_text(dme_left, dme_left.sources[0].value, status_word(nav1_status), left_dashes);
  return value;
}

double GAUGE_CALL dme_right_text(double value) {
  write_dme_text(dme_right, dme_right.sources[0].value, status_word(nav2_status), right_dashes);
  return value;
}

void turn_knob(std::int32_t& selector) {
  selector = selector == adf ? vor : adf;
  // Asynchronous: the handler never waits, and a sound that cannot play is not missed.
  PlaySoundA(sounds::click, sound_module, sound_from_resource_async);
  click_played = true;
}

std::int32_t GAUGE_CALL toggle_selector_1(std::uint32_t, std::uint32_t) {
  turn_knob(pointer1_selector);
  return 0;
}

std::int32_t GAUGE_CALL toggle_selector_2(std::uint32_t, std::uint32_t) {
  turn_knob(pointer2_selector);
  return 0;
}

// ---- Routines ------------------------------------------------------------

void keep_sound_module(void* resource_handle) { sound_module = resource_handle; }

void aim() {
  check_heading();
  aim_pointers();
}

void show_heading_flag() { show(&heading_flag.header, heading_flag_shown(powered_now(), heading_valid, irs_unit())); }

// The platform plays the click from this module's resources, which are gone
// once the host unloads the module: a click still playing stops here.
void stop_click() {
  if (click_played) PlaySoundA(nullptr, nullptr, stop_sound);
  click_played = false;
}

constexpr GaugeDefinition gauge = {
    .name = "nq52xa.TRrmi",
    .default_width = 148,
    .root = &background.header,
    .mouse_list = mouse_list,
    .bind_order = bind_order,
    .record_order = record_order,
    .lookup_order = lookup_order,
    .lighting = {lit_set, lit_variants, unlit_variants},
    .redraw_bit = 0x80,
    .draw_order = draw_order,
    .on_install = keep_sound_module,
    .on_update = aim,
    .on_draw = show_heading_flag,
    .on_kill = stop_click,
};

}  // namespace
}  // namespace rmi

constinit frame::GaugeHeader frame::gauge_header = frame::header_of<rmi::gauge>();
