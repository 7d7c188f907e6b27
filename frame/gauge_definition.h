// One gauge as one definition: its tables (element tree, mouse areas,
// variable and record bindings, lighting sets, draw order) and the few
// computations only it has. The seven routines and the exported GaugeHeader
// come from the definition:
//
//   constexpr frame::GaugeDefinition gauge = {.name = "...", ...};
//   ...
//   constinit frame::GaugeHeader frame::gauge_header = frame::header_of<module::gauge>();
//
// Each routine calls the host's services in the order written next to it.
#pragma once

#include <cstdint>
#include <span>

#include "frame/exports.h"
#include "frame/lighting.h"
#include "frame/named_records.h"
#include "frame/records.h"

namespace frame {

using VarList = std::span<ModuleVar* const>;
using RecordList = std::span<const NamedRecord* const>;

// The three frame steps of the draw routine, in the order a gauge gives.
enum class DrawStep { power_read, redraw_request, lighting_change };
using DrawOrder = std::span<const DrawStep>;

struct GaugeDefinition {
  const char* name;
  std::uint32_t default_width;
  ElementHeader* root;
  MouseRect* mouse_list;
  VarList bind_order = {};       // bound at install
  RecordList record_order = {};  // named records, bound at initialize
  VarList late_bind_order = {};  // bound at initialize, after the element tree
  VarList lookup_order = {};     // refreshed at every update
  LightingSets lighting = {};    // none: the gauge is never switched
  std::uint32_t redraw_bit = 0;  // this gauge's bit in TR_Data's redraw flags
  DrawOrder draw_order = {};
  // The gauge's own steps, each run where its routine says.
  void (*on_install)(void* resource_handle) = nullptr;
  void (*on_initialize)() = nullptr;
  void (*on_update)() = nullptr;
  void (*on_draw)() = nullptr;
  void (*on_kill)() = nullptr;
};

// element_list_query
void query(const GaugeDefinition& gauge);
// on_install; initialize_var for each of bind_order; element_list_install;
// mouse_list_install; mouse_list_register. No record of the gauge's last
// life stays bound: a gauge that binds TR_Data reads the module's own record
// of zeros until initialize binds it, the others nothing, and it starts
// powered and lit.
void install(const GaugeDefinition& gauge, void* resource_handle);
// initialize_var_by_name for each of record_order; on_initialize; the
// lighting; element_list_initialize; initialize_var for each of late_bind_order
void initialize(const GaugeDefinition& gauge);
// lookup_var for each of lookup_order; on_update; element_list_update
void update(const GaugeDefinition& gauge);
// element_list_generate
void generate(const GaugeDefinition& gauge, std::uint32_t phase);
// the draw steps; on_draw; element_list_plot
void draw(const GaugeDefinition& gauge);
// mouse_list_unregister; element_list_kill; on_kill
void kill(const GaugeDefinition& gauge);

void lookup_all(VarList vars);

template <const GaugeDefinition& gauge>
struct Routines {
  static void GAUGE_CALL query() { frame::query(gauge); }
  static void GAUGE_CALL install(void* resource_handle) { frame::install(gauge, resource_handle); }
  static void GAUGE_CALL initialize() { frame::initialize(gauge); }
  static void GAUGE_CALL update() { frame::update(gauge); }
  static void GAUGE_CALL generate(std::uint32_t phase) { frame::generate(gauge, phase); }
  static void GAUGE_CALL draw() { frame::draw(gauge); }
  static void GAUGE_CALL kill() { frame::kill(gauge); }
};

// The element list the GaugeHeader points at: writable, as the host expects.
template <const GaugeDefinition& gauge>
inline ElementHeader* element_list = gauge.root;

template <const GaugeDefinition& gauge>
constexpr GaugeHeader header_of() {
  using R = Routines<gauge>;
  GaugeHeader header{};
  header.version = gauge_header_version;
  header.name = gauge.name;
  header.element_list = &element_list<gauge>;
  header.query_routine = R::query;
  header.install_routine = R::install;
  header.initialize_routine = R::initialize;
  header.update_routine = R::update;
  header.generate_routine = R::generate;
  header.draw_routine = R::draw;
  header.kill_routine = R::kill;
  header.default_width = gauge.default_width;
  return header;
}

}  // namespace frame
