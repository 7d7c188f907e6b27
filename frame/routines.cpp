/*
 * Holds the shared steps for gauges described by a GaugeFrame, which call them from their own
 * routines and add their computations between. The draw steps communicate through power_state,
 * previous_power_state and the TR_Data redraw word, so their order decides whether a change shows
 * in the current draw or the next.
 */
#include "frame/routines.h"

#include "frame/exports.h"
#include "frame/named_records.h"
#include "frame/services.h"

namespace frame {

void query(const GaugeFrame& gauge) { element_list_query(gauge.root); }

// The caller passes the variables and the TR_Data choice, since GaugeFrame lists neither.
void install(const GaugeFrame& gauge, void* resource_handle, VarList vars, bool binds_tr_data) {
  for (ModuleVar* var : vars) initialize_var(var);
  forget_record_bindings();
  if (binds_tr_data) use_own_tr_data();
  element_list_install(gauge.root, resource_handle);
  // The root image and its size exist only once the host has installed the tree.
  ImageRecord* image = reinterpret_cast<StaticImage*>(gauge.root)->image;
  mouse_list_install(gauge.mouse_list, &gauge_header, image != nullptr ? &image->size : nullptr);
  mouse_list_register(gauge.mouse_list, &gauge_header);
}

void lookup_all(VarList vars) {
  for (ModuleVar* var : vars) lookup_var(var);
}

void generate(const GaugeFrame& gauge, std::uint32_t phase) { element_list_generate(gauge.root, phase); }

void kill(const GaugeFrame& gauge) {
  mouse_list_unregister(gauge.mouse_list, &gauge_header);
  element_list_kill(gauge.root);
}

// Without a bound ELECTRICAL record the last state simply stays in force.
void read_power() {
  if (electrical != nullptr) power_state = read_field<std::int32_t>(electrical, power_state_offset);
}

void take_redraw_request(const GaugeFrame& gauge) {
  const auto flags = read_field<std::uint32_t>(tr_data, redraw_flags_offset);
  if ((flags & gauge.redraw_bit) == 0) return;
  clear_flags(gauge.root, draw_drawn);
  // Writes the word back without this gauge's bit only: flags 0xC with redraw_bit 0x8 leave 0x4.
  write_field<std::uint32_t>(tr_data, redraw_flags_offset, flags & ~gauge.redraw_bit);
}

void apply_lighting_change(const GaugeFrame& gauge) {
  if (power_state == previous_power_state) return;
  update_lighting(gauge.lighting, power_state);
  previous_power_state = power_state;
}

// Always runs three steps. An order initialized with fewer is filled up with the zero value,
// power_read, which then just reads again.
void run_draw_steps(const GaugeFrame& gauge) {
  for (DrawStep step : gauge.draw_order) {
    switch (step) {
      case DrawStep::power_read: read_power(); break;
      case DrawStep::redraw_request: take_redraw_request(gauge); break;
      case DrawStep::lighting_change: apply_lighting_change(gauge); break;
    }
  }
}

}  // namespace frame
