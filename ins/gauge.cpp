// The "velnor_ins" gauge: two text lines over the display face.
#include "frame/callbacks.h"
#include "frame/declare.h"
#include "frame/routines.h"
#include "frame/services.h"
#include "ins/position_text.h"

namespace ins {
namespace {

using namespace frame;

constexpr std::int32_t display_face = 255;
constexpr std::uint32_t latitude_token = 71;
constexpr std::uint32_t longitude_token = 72;

double GAUGE_CALL latitude_text(ModuleVar* source);
double GAUGE_CALL longitude_text(ModuleVar* source);

FailureRecord failures[] = {{1, 2, 0}, failure_list_end};

constexpr StringElement position_line(Point at, std::uint32_t token, ValueCallback write_line,
                                      std::uint32_t box_width, std::uint32_t max_length,
                                      ElementHeader** children) {
  StringElement line{};
  line.header = element_header(kind_string, no_bitmap, at, 0x4, children, failures);
  line.sources[0] = token_var(token);
  line.callbacks[0] = write_line;
  line.callbacks[1] = source_value;
  line.callbacks[2] = source_value;
  line.string_callback = unchanged_string;
  line.box_width = box_width;
  line.box_height = 28;
  line.colours[0] = 0xFFFFFF;
  const char face[] = "Courier New";
  for (unsigned i = 0; i < sizeof face; ++i) line.font_face[i] = face[i];
  line.font_weight = 400;
  line.character_set = 1;
  line.text_format = 0x25;
  line.max_string_length = max_length;
  return line;
}

//                                 position   variable          callback        box  length  children
StringElement latitude = position_line({34, 16}, latitude_token, latitude_text, 96, 8, nullptr);
ElementHeader* longitude_children[] = {&latitude.header, nullptr};
StringElement longitude = position_line({152, 16}, longitude_token, longitude_text, 108, 9, longitude_children);
ElementHeader* background_children[] = {&longitude.header, nullptr};
StaticImage background = {element_header(kind_static_image, display_face, {0, 0}, 0x1, background_children, failures),
                          nullptr, {}};
ElementHeader* root = &background.header;

// The gauge reacts to no click.
MouseRect mouse_list[] = {mouse_parent_area(0), mouse_list_end()};

// Bound at initialize; nothing reads it.
ModuleVar position_var = token_var(latitude_token);

const GaugeFrame gauge = {root, mouse_list, {}, 0, {}};

double GAUGE_CALL latitude_text(ModuleVar* source) {
  write_latitude(latitude, source->value);
  return source->value;
}

double GAUGE_CALL longitude_text(ModuleVar* source) {
  write_longitude(longitude, source->value);
  return source->value;
}

void GAUGE_CALL query_routine() { query(gauge); }
void GAUGE_CALL install_routine(void* resource_handle) { install(gauge, resource_handle, {}, false); }
void GAUGE_CALL initialize_routine() {
  element_list_initialize(root);
  initialize_var(&position_var);
}
void GAUGE_CALL update_routine() { element_list_update(root); }
void GAUGE_CALL generate_routine(std::uint32_t phase) { generate(gauge, phase); }
void GAUGE_CALL draw_routine() { element_list_plot(root); }
void GAUGE_CALL kill_routine() { kill(gauge); }

}  // namespace
}  // namespace ins

frame::GaugeHeader frame::gauge_header = {
    gauge_header_version, "velnor_ins", &ins::root,
    ins::query_routine, ins::install_routine, ins::initialize_routine, ins::update_routine,
    ins::generate_routine, ins::draw_routine, ins::kill_routine,
    0, 150, {},
};
