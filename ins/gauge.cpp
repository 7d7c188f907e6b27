// The "velnor_ins" gauge: two text lines over the display face.
//
// Reads   tokens 71 (latitude, degrees) and 72 (longitude, degrees)
// Writes  nothing
// Raises  no key events
// Plays   no sounds
#include "frame/elements.h"
#include "frame/gauge_definition.h"
#include "ins/position_text.h"
#include "ins/resources.h"

namespace ins {
namespace {

using namespace frame;

constexpr std::uint32_t latitude_token = 71;
constexpr std::uint32_t longitude_token = 72;

double GAUGE_CALL latitude_text(ModuleVar* source);
double GAUGE_CALL longitude_text(ModuleVar* source);

FailureRecord failures[] = {{1, 2, 0}, failure_list_end};

constexpr TextFields position_line(Point at, std::uint32_t token, ValueCallback write_line, std::int32_t box_width,
                                   std::uint32_t max_length) {
  return {.at = at,
          .tokens = {token, 0, 0},
          .callbacks = {write_line, source_value, source_value},
          .write = unchanged_string,
          .box = {box_width, 28},
          .colours = {0xFFFFFF, 0, 0},
          .font = "Courier New",
          .max_length = max_length,
          .failures = failures};
}

// clang-format off
//                                           position   variable          callback        box  length
StringElement latitude = text(position_line({34, 16}, latitude_token, latitude_text, 96, 8), 0x4);
StringElement longitude = text(position_line({152, 16}, longitude_token, longitude_text, 108, 9), 0x4,
                               children<latitude>);
StaticImage background = static_image({bitmaps::display_face, {0, 0}, failures}, 0x1, children<longitude>);
// clang-format on

// The gauge reacts to no click.
MouseRect mouse_list[] = {mouse_parent_area(0), mouse_list_end()};

// Bound at initialize; nothing reads it.
ModuleVar position_var = token_var(latitude_token);
ModuleVar* const late_bind_order[] = {&position_var};

double GAUGE_CALL latitude_text(ModuleVar* source) {
  write_latitude(latitude, source->value);
  return source->value;
}

double GAUGE_CALL longitude_text(ModuleVar* source) {
  write_longitude(longitude, source->value);
  return source->value;
}

constexpr GaugeDefinition gauge = {
    .name = "velnor_ins",
    .default_width = 150,
    .root = &background.header,
    .mouse_list = mouse_list,
    .late_bind_order = late_bind_order,
};

}  // namespace
}  // namespace ins

constinit frame::GaugeHeader frame::gauge_header = frame::header_of<ins::gauge>();
