// The steps that the gauge routines share. A gauge's own routines call these
// in the order its declarations give, adding only its own computations.
#pragma once

#include <cstdint>
#include <span>

#include "frame/lighting.h"
#include "frame/records.h"

namespace frame {

using VarList = std::span<ModuleVar* const>;

enum class DrawStep { power_read, redraw_request, lighting_change };

struct GaugeFrame {
  ElementHeader* root;
  MouseRect* mouse_list;
  LightingSets lighting;
  std::uint32_t redraw_bit;  // this gauge's bit in TR_Data's redraw_flags
  DrawStep draw_order[3];
};

void query(const GaugeFrame& gauge);
// Binds vars, forgets the records of the last life, points TR_Data at the
// own record when binds_tr_data, installs the element tree and the mouse list.
void install(const GaugeFrame& gauge, void* resource_handle, VarList vars, bool binds_tr_data);
void lookup_all(VarList vars);
void generate(const GaugeFrame& gauge, std::uint32_t phase);
void kill(const GaugeFrame& gauge);

// The three frame steps of draw_routine, in the gauge's order.
void run_draw_steps(const GaugeFrame& gauge);
void read_power();
void take_redraw_request(const GaugeFrame& gauge);
void apply_lighting_change(const GaugeFrame& gauge);

}  // namespace frame
