/*
 * Carries out the seven gauge routines for the definition passed in, mixing host services with the
 * gauge's own hooks. Install and initialize prepare the gauge, update and draw serve the running
 * frames, and kill ends its life. The power state is shared between them: initialize lights the
 * gauge by it, and the draw steps refresh it and compare it with the state last applied.
 */
#include "frame/gauge_definition.h"

#include "frame/services.h"

namespace frame {
namespace {

void read_power() {
  if (electrical != nullptr) power_state = read_field(electrical, schema::electrical::state);
}

void take_redraw_request(const GaugeDefinition& gauge) {
  const auto flags = read_field(tr_data, schema::tr_data::redraw_flags);
  // Takes only this gauge's bit: with flags 6 and redraw_bit 2, a redraw follows and 4 is written
  // back. A redraw_bit of 0 never matches.
  if ((flags & gauge.redraw_bit) == 0) return;
  clear_flags(gauge.root, draw_drawn);
  write_field(tr_data, schema::tr_data::redraw_flags, flags & ~gauge.redraw_bit);
}

void apply_lighting_change(const GaugeDefinition& gauge) {
  if (power_state == previous_power_state) return;
  update_lighting(gauge.root, gauge.lighting, power_state);
  previous_power_state = power_state;
}

}  // namespace

void lookup_all(VarList vars) {
  for (ModuleVar* var : vars) lookup_var(var);
}

void query(const GaugeDefinition& gauge) { element_list_query(gauge.root); }

void install(const GaugeDefinition& gauge, void* resource_handle) {
  if (gauge.on_install != nullptr) gauge.on_install(resource_handle);
  for (ModuleVar* var : gauge.bind_order) initialize_var(var);
  forget_bindings(gauge.record_order);
  element_list_install(gauge.root, resource_handle);
  // The root image and its size exist only once the host has installed the tree.
  ImageRecord* image = reinterpret_cast<StaticImage*>(gauge.root)->image;
  // The cast above needs a root that is a StaticImage; if it has no image, the mouse list gets a
  // null size.
  mouse_list_install(gauge.mouse_list, &gauge_header, image != nullptr ? &image->size : nullptr);
  mouse_list_register(gauge.mouse_list, &gauge_header);
}

void initialize(const GaugeDefinition& gauge) {
  for (const NamedRecord* record : gauge.record_order) bind(*record);
  if (gauge.on_initialize != nullptr) gauge.on_initialize();
  if (!gauge.lighting.empty()) update_lighting(gauge.root, gauge.lighting, power_state);
  element_list_initialize(gauge.root);
  for (ModuleVar* var : gauge.late_bind_order) initialize_var(var);
}

void update(const GaugeDefinition& gauge) {
  // Lookups come first so that on_update works from this update's values.
  lookup_all(gauge.lookup_order);
  if (gauge.on_update != nullptr) gauge.on_update();
  element_list_update(gauge.root);
}

void generate(const GaugeDefinition& gauge, std::uint32_t phase) { element_list_generate(gauge.root, phase); }

void draw(const GaugeDefinition& gauge) {
  // The order matters: with lighting_change ahead of power_read, a power change would reach the
  // lighting one draw later.
  for (DrawStep step : gauge.draw_order) {
    switch (step) {
      case DrawStep::power_read: read_power(); break;
      case DrawStep::redraw_request: take_redraw_request(gauge); break;
      case DrawStep::lighting_change: apply_lighting_change(gauge); break;
    }
  }
  if (gauge.on_draw != nullptr) gauge.on_draw();
  element_list_plot(gauge.root);
}

void kill(const GaugeDefinition& gauge) {
  mouse_list_unregister(gauge.mouse_list, &gauge_header);
  element_list_kill(gauge.root);
  if (gauge.on_kill != nullptr) gauge.on_kill();
}

}  // namespace frame
