// The panel host's table of services and the module's calls into it. The
// table's address is read from ImportTable entry 1 on every call: the host
// fills it in after loading the module, and the module never keeps a copy.
#pragma once

#include <cstdint>

#include "frame/records.h"

namespace frame {

using ElementService = void(GAUGE_CALL*)(ElementHeader* root);
using ElementInstallService = void(GAUGE_CALL*)(ElementHeader* root, void* resource_handle);
using ElementGenerateService = void(GAUGE_CALL*)(ElementHeader* root, std::uint32_t phase);
using MouseInstallService = void(GAUGE_CALL*)(MouseRect* list, GaugeHeader* gauge, PixelSize* size);
using MouseService = void(GAUGE_CALL*)(MouseRect* list, GaugeHeader* gauge);
using KeyEventService = void(GAUGE_CALL*)(std::uint32_t event, std::uint32_t argument);
using VarService = void(GAUGE_CALL*)(ModuleVar* var);
using VarByNameService = void(GAUGE_CALL*)(ModuleVar* var, const char* name);
using UnusedService = void(GAUGE_CALL*)();

// Slots ahead of the first service called here; on a 32-bit build they take 24 * 4 = 96 bytes.
constexpr int leading_service_count = 24;

#pragma pack(push, 4)
// A service is found by its position alone, so members can't be reordered, dropped or inserted
// without sending later calls to the wrong function. The wrappers below go through this table with
// the GAUGE_CALL convention that the pointer types carry.
struct PanelServices {
  UnusedService leading[leading_service_count];
  ElementService element_list_query;
  ElementInstallService element_list_install;
  ElementService element_list_initialize;
  ElementService element_list_update;
  ElementGenerateService element_list_generate;
  ElementService element_list_plot;
  // Holds slot 30 open so that element_list_kill lands on slot 31.
  UnusedService not_called_1;
  ElementService element_list_kill;
  MouseInstallService mouse_list_install;
  MouseService mouse_list_register;
  MouseService mouse_list_unregister;
  // Fills slot 35 between the mouse services and send_key_event at 36.
  UnusedService not_called_2;
  KeyEventService send_key_event;
  // Fills slot 37, which keeps the three variable services at 38, 39 and 40.
  UnusedService not_called_3;
  VarService initialize_var;
  VarByNameService initialize_var_by_name;
  VarService lookup_var;
};
#pragma pack(pop)

#if defined(__SIZEOF_POINTER__) && __SIZEOF_POINTER__ == 4
// One check behind each run of unused slots, plus the total, catches a lost or added entry at
// compile time.
static_assert(offsetof(PanelServices, element_list_query) == 24 * 4);
static_assert(offsetof(PanelServices, element_list_kill) == 31 * 4);
static_assert(offsetof(PanelServices, send_key_event) == 36 * 4);
static_assert(offsetof(PanelServices, lookup_var) == 40 * 4);
static_assert(sizeof(PanelServices) == 41 * 4);
#endif

// Call wrappers, one per service the gauges use.
void element_list_query(ElementHeader* root);
void element_list_install(ElementHeader* root, void* resource_handle);
void element_list_initialize(ElementHeader* root);
void element_list_update(ElementHeader* root);
void element_list_generate(ElementHeader* root, std::uint32_t phase);
void element_list_plot(ElementHeader* root);
void element_list_kill(ElementHeader* root);
// Called after element_list_install, because the size comes from the root image that exists only
// then; it may be null.
void mouse_list_install(MouseRect* list, GaugeHeader* gauge, PixelSize* size);
void mouse_list_register(MouseRect* list, GaugeHeader* gauge);
// The kill routines call this before element_list_kill, with the same list and header that were
// registered.
void mouse_list_unregister(MouseRect* list, GaugeHeader* gauge);
void send_key_event(std::uint32_t event, std::uint32_t argument);
void initialize_var(ModuleVar* var);
// Used for records published under a name; a null pointer in var afterwards leaves the module's
// address unchanged.
void initialize_var_by_name(ModuleVar* var, const char* name);
void lookup_var(ModuleVar* var);

}  // namespace frame
