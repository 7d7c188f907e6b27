// The "nq52xa.TRrmi" gauge: a compass card turned by the heading under the
// IRS validity rules, two bearing pointers each selectable between VOR and
// ADF by a knob that clicks, a heading flag and the two DME readouts.
#include "frame/declare.h"
#include "frame/named_records.h"
#include "frame/routines.h"
#include "frame/services.h"
#include "rmi/bearings.h"
#include "rmi/bit_patterns.h"
#include "rmi/dme_text.h"
#include "rmi/heading.h"

namespace rmi {
namespace {

using namespace frame;

// Bitmaps.
constexpr std::int32_t face = 4096;
constexpr std::int32_t compass_card = 8192;
constexpr std::int32_t pointer1_bar = 16384;
constexpr std::int32_t pointer2_bar = 12288;
constexpr std::int32_t left_knob_adf = 2000;
constexpr std::int32_t right_knob_adf = 2100;
constexpr std::int32_t heading_flag_image = 2200;

// Host variables.
constexpr std::uint32_t heading_token = 81;
constexpr std::uint32_t tick_token = 1;  // the needles' placeholder: their callbacks ignore it

// Selector positions, and the knob frame that shows each.
constexpr std::int32_t adf = 0;
constexpr std::int32_t vor = 1;

constexpr std::uint32_t redraw_bit = 0x80;

// Module state.
std::int32_t pointer1_selector = vor;
std::int32_t pointer2_selector = vor;
double pointer1_angle = 0;
double pointer2_angle = 0;
double card_heading = 0;
bool heading_valid = true;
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

FailureRecord card_failures[] = {{11, 1, 0}, {1, 1, 0}, failure_list_end};
FailureRecord string_failures[] = {{1, 3, 0}, failure_list_end};

constexpr Sprite card(std::uint32_t flags, ElementHeader** children) {
  Sprite sprite{};
  sprite.header = element_header(kind_sprite, compass_card, {32, 80}, flags, children, card_failures, {113, 161});
  sprite.rotation = {token_var(heading_token), card_value, 1.0};
  // The 256-pixel texture covers 162 x 162 pixels of the face.
  sprite.texture_scale_x = 1.58f;
  sprite.texture_scale_y = 1.58f;
  sprite.integers[0] = 113;
  sprite.integers[1] = 76;
  return sprite;
}

constexpr Icon knob(std::int32_t adf_frame, Point at, ValueCallback selector_frame, ElementHeader** children) {
  Icon icon{};
  icon.header = element_header(kind_icon, adf_frame, at, 0x3, children);
  icon.source = token_var(0);
  icon.callback = selector_frame;
  icon.frame_count = 2;
  return icon;
}

struct PointerBar {
  std::int32_t bitmap;
  Point pivot;
  Point point;
};
constexpr PointerBar pointer1 = {pointer1_bar, {70, 11}, {139, 14}};
constexpr PointerBar pointer2 = {pointer2_bar, {70, 13}, {139, 11}};

// Every needle turns on the card's centre.
constexpr Needle needle(const PointerBar& bar, std::uint32_t flags, ValueCallback angle, ElementHeader** children) {
  Needle pointer{};
  pointer.header = element_header(kind_needle, bar.bitmap, {113, 161}, flags, children, nullptr, bar.pivot);
  pointer.source = token_var(tick_token);
  pointer.callback = angle;
  pointer.point_x = bar.point.x;
  pointer.point_y = bar.point.y;
  pointer.extra_word = 8;
  return pointer;
}

constexpr StringElement dme_readout(Point at, std::uint32_t distance_token, std::uint32_t second_token,
                                    std::uint32_t third_token, StringCallback write_distance) {
  StringElement readout{};
  readout.header = element_header(kind_string, no_bitmap, at, 0x2, nullptr, string_failures);
  readout.sources[0] = token_var(distance_token);
  readout.sources[1] = token_var(second_token);
  readout.sources[2] = token_var(third_token);
  readout.string_callback = write_distance;
  readout.box_width = 73;
  readout.box_height = 30;
  readout.colours[0] = 0xB2B2B2;  // text
  readout.colours[1] = 0x000000;  // background
  readout.colours[2] = 0xFFFFFF;  // highlight
  const char font[] = "Quartz";
  for (unsigned i = 0; i < sizeof font; ++i) readout.font_face[i] = font[i];
  readout.font_weight = 400;
  readout.character_set = 1;
  readout.text_format = 0x25;
  readout.max_string_length = 5;
  return readout;
}

// Rows 2 to 10 form a chain, each the one child of the row before; the
// background holds the lit card and the two readouts.
StaticImage heading_flag = {element_header(kind_static_image, heading_flag_image, {10, 80}, 0x3), nullptr, {}};
ElementHeader* heading_flag_chain[] = {&heading_flag.header, nullptr};
Needle pointer2_unlit = needle(pointer2, 0x3, pointer2_value, heading_flag_chain);
ElementHeader* pointer2_unlit_chain[] = {&pointer2_unlit.header, nullptr};
Needle pointer1_unlit = needle(pointer1, 0x3, pointer1_value, pointer2_unlit_chain);
ElementHeader* pointer1_unlit_chain[] = {&pointer1_unlit.header, nullptr};
Needle pointer2_lit = needle(pointer2, 0x7, pointer2_value, pointer1_unlit_chain);
ElementHeader* pointer2_lit_chain[] = {&pointer2_lit.header, nullptr};
Needle pointer1_lit = needle(pointer1, 0x7, pointer1_value, pointer2_lit_chain);
ElementHeader* pointer1_lit_chain[] = {&pointer1_lit.header, nullptr};
//                    ADF frame      position   selector         child
Icon left_knob = knob(left_knob_adf, {13, 209}, selector1_frame, pointer1_lit_chain);
ElementHeader* left_knob_chain[] = {&left_knob.header, nullptr};
Icon right_knob = knob(right_knob_adf, {145, 212}, selector2_frame, left_knob_chain);
ElementHeader* right_knob_chain[] = {&right_knob.header, nullptr};
Sprite card_unlit = card(0x3, right_knob_chain);
ElementHeader* card_unlit_chain[] = {&card_unlit.header, nullptr};
Sprite card_lit = card(0x7, card_unlit_chain);
//                                   position  tokens      text
StringElement dme_left = dme_readout({28, 40}, 31, 32, 30, dme_left_text);
StringElement dme_right = dme_readout({126, 40}, 35, 36, 34, dme_right_text);
ElementHeader* background_children[] = {&card_lit.header, &dme_left.header, &dme_right.header, nullptr};
StaticImage background = {element_header(kind_static_image, face, {0, 0}, 0x1, background_children), nullptr, {}};
ElementHeader* root = &background.header;

MouseRect mouse_list[] = {
    mouse_parent_area(42022),
    //                box                 cursor  buttons     key  handler
    mouse_child_area({15, 220, 50, 50}, 5, 0x20000000, 0, toggle_selector_1),
    mouse_child_area({145, 220, 50, 50}, 5, 0x20000000, 0, toggle_selector_2),
    mouse_list_end(),
};

ModuleVar vor1_source = token_var(25);  // 1/65536 of a turn
ModuleVar nav1_status = token_var(46);
ModuleVar vor2_source = token_var(59);  // relative bearing
ModuleVar nav2_status = token_var(55);
ModuleVar adf1_source = token_var(39);  // relative bearing
ModuleVar adf2_source = token_var(39);  // the same variable, bound again
ModuleVar* const bind_order[] = {&vor1_source, &nav1_status, &vor2_source, &nav2_status, &adf1_source, &adf2_source};
ModuleVar* const lookup_order[] = {&vor1_source, &nav1_status, &adf1_source, &vor2_source, &nav2_status, &adf2_source};

ElementHeader* const lit_set[] = {&background.header, &heading_flag.header, &dme_left.header, &dme_right.header};
ElementHeader* const lit_variants[] = {&card_lit.header, &pointer1_lit.header, &pointer2_lit.header};
ElementHeader* const unlit_variants[] = {&card_unlit.header, &pointer1_unlit.header, &pointer2_unlit.header};

const GaugeFrame gauge = {root,
                          mouse_list,
                          {root, lit_set, lit_variants, unlit_variants},
                          redraw_bit,
                          {DrawStep::power_read, DrawStep::redraw_request, DrawStep::lighting_change}};

bool powered_now() { return power_state == powered; }

std::optional<IrsUnit> irs_unit() {
  return starters_irs != nullptr ? selected_unit(starters_irs) : std::nullopt;
}

// Without an IRS record the heading keeps the validity it had.
void check_heading() {
  if (starters_irs == nullptr) return;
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
  if (starters_irs != nullptr) card_heading = card_rule(card_heading, heading_valid, irs_unit());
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
  PlaySoundA("CLICK", sound_module, sound_from_resource_async);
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

void GAUGE_CALL query_routine() { query(gauge); }

void GAUGE_CALL install_routine(void* resource_handle) {
  sound_module = resource_handle;
  install(gauge, resource_handle, bind_order, true);
}

void GAUGE_CALL initialize_routine() {
  bind_tr_data();
  bind_starters_irs();
  bind_electrical();
  update_lighting(gauge.lighting, power_state);
  element_list_initialize(root);
}

void GAUGE_CALL update_routine() {
  lookup_all(lookup_order);
  check_heading();
  aim_pointers();
  element_list_update(root);
}

void GAUGE_CALL generate_routine(std::uint32_t phase) { generate(gauge, phase); }

void GAUGE_CALL draw_routine() {
  run_draw_steps(gauge);
  show(&heading_flag.header, heading_flag_shown(powered_now(), heading_valid, irs_unit()));
  element_list_plot(root);
}

void GAUGE_CALL kill_routine() {
  kill(gauge);
  // The platform plays the click from this module's resources, which are
  // gone once the host unloads the module: a click still playing stops here.
  if (click_played) PlaySoundA(nullptr, nullptr, stop_sound);
  click_played = false;
}

}  // namespace
}  // namespace rmi

frame::GaugeHeader frame::gauge_header = {
    gauge_header_version, "nq52xa.TRrmi", &rmi::root,
    rmi::query_routine, rmi::install_routine, rmi::initialize_routine, rmi::update_routine,
    rmi::generate_routine, rmi::draw_routine, rmi::kill_routine,
    0, 148, {},
};
