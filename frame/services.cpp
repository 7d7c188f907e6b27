/*
 * Forwards each call, arguments unchanged, to the entry of the same name in the host's service
 * table. The first ImportTable entry must hold that table's address before any of these runs,
 * since panel() dereferences it straight away.
 */
#include "frame/services.h"

#include "frame/exports.h"

namespace frame {
namespace {

// Fetched afresh on every call: the host may fill entry 1 at any time before
// the first routine runs.
PanelServices& panel() { return *ImportTable.entries[0].services; }

}  // namespace

void element_list_query(ElementHeader* root) { panel().element_list_query(root); }
void element_list_install(ElementHeader* root, void* resource_handle) {
  panel().element_list_install(root, resource_handle);
}
void element_list_initialize(ElementHeader* root) { panel().element_list_initialize(root); }
void element_list_update(ElementHeader* root) { panel().element_list_update(root); }
void element_list_generate(ElementHeader* root, std::uint32_t phase) { panel().element_list_generate(root, phase); }
void element_list_plot(ElementHeader* root) { panel().element_list_plot(root); }
void element_list_kill(ElementHeader* root) { panel().element_list_kill(root); }
// The size is null when the root has no image after the tree is installed.
void mouse_list_install(MouseRect* list, GaugeHeader* gauge, PixelSize* size) {
  panel().mouse_list_install(list, gauge, size);
}
void mouse_list_register(MouseRect* list, GaugeHeader* gauge) { panel().mouse_list_register(list, gauge); }
void mouse_list_unregister(MouseRect* list, GaugeHeader* gauge) { panel().mouse_list_unregister(list, gauge); }
void send_key_event(std::uint32_t event, std::uint32_t argument) { panel().send_key_event(event, argument); }
void initialize_var(ModuleVar* var) { panel().initialize_var(var); }
// Returns nothing: the outcome is left in the ModuleVar, where bind looks at the pointer once this
// call is over.
void initialize_var_by_name(ModuleVar* var, const char* name) { panel().initialize_var_by_name(var, name); }
void lookup_var(ModuleVar* var) { panel().lookup_var(var); }

}  // namespace frame
