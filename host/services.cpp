/*
 * Serves the calls that a module makes through its table of panel services. Nothing is kept here
 * but the table: each service logs itself, then works on the active Panel, either directly
 * (tokens, records, key events) or through the gauge found by its root element or header. In the
 * services that catch HostError, the failure ends as a line in that gauge's errors instead of
 * travelling up through the module that called. The table is filled with stopping functions first
 * and the services are laid over them.
 */
#include "host/services.h"

#include <cstring>
#include <string>
#include <utility>

#include "host/module_call.h"
#include "host/panel.h"

namespace host {
namespace {

// A null name is logged as an empty string, since a std::string cannot be built from null.
// Services log before they look up their gauge, so calls with an unknown root or header appear in
// the log too.
void log_call(const char* service, const void* subject, std::uint32_t argument = 0, const char* name = nullptr) {
  Panel& panel = Panel::active();
  if (panel.keeps_service_log())
    panel.service_log().push_back({service, subject, argument, name != nullptr ? name : ""});
}

// The gauge an element service is for; a root that belongs to no loaded
// gauge is noted and the call does nothing.
Gauge* gauge_for(frame::ElementHeader* root, const char* service) {
  Gauge* gauge = Panel::active().gauge_with_root(root);
  if (gauge == nullptr) Panel::active().stray_errors().push_back(std::string(service) + " on an unknown element tree");
  return gauge;
}

// The mouse services are handed the gauge's header and not its root element, hence a second lookup
// with the same outcome: null after a stray error, which the caller must test for.
Gauge* gauge_for(frame::GaugeHeader* header, const char* service) {
  Gauge* gauge = Panel::active().gauge_with_header(header);
  if (gauge == nullptr) Panel::active().stray_errors().push_back(std::string(service) + " for an unknown gauge");
  return gauge;
}

// Each slot the host does not fill has its own function, which names the
// slot: a module that calls it is stopped (see host/module_call.h).
template <int slot>
void GAUGE_CALL missing_service() {
  // The slot is a template argument because a module passes no slot number when it calls; only a
  // separate function for each slot can tell which one was used.
  abandon_module_call(slot);
}

// The gauge found is not used: the lookup is made for the stray error it leaves when the root is
// unknown.
void GAUGE_CALL element_list_query(frame::ElementHeader* root) {
  log_call("element_list_query", root);
  gauge_for(root, "element_list_query");
}

void GAUGE_CALL element_list_install(frame::ElementHeader* root, void* resource_handle) {
  log_call("element_list_install", root);
  Gauge* gauge = gauge_for(root, "element_list_install");
  if (gauge == nullptr) return;
  // The handle may belong to another loaded module than the gauge's own. The library and path are
  // then taken from that module, while errors still go to the gauge whose tree is installed.
  Gauge* owner = Panel::active().gauge_with_handle(resource_handle);
  if (owner == nullptr) {
    gauge->errors().push_back("element_list_install with a resource handle of no loaded module");
    return;
  }
  try {
    gauge->elements().install(root, owner->library(), owner->path(), gauge->errors());
  } catch (const HostError& error) {
    gauge->errors().push_back(error.what());
  }
}

void GAUGE_CALL element_list_initialize(frame::ElementHeader* root) {
  log_call("element_list_initialize", root);
  gauge_for(root, "element_list_initialize");
}

void GAUGE_CALL element_list_update(frame::ElementHeader* root) {
  log_call("element_list_update", root);
  Gauge* gauge = gauge_for(root, "element_list_update");
  if (gauge == nullptr) return;
  Tokens& tokens = Panel::active().tokens();
  try {
    gauge->elements().update(root, tokens);
  } catch (const HostError& error) {
    gauge->errors().push_back(error.what());
  }
}

// The phase goes into the log and has no other effect here.
void GAUGE_CALL element_list_generate(frame::ElementHeader* root, std::uint32_t phase) {
  log_call("element_list_generate", root, phase);
  gauge_for(root, "element_list_generate");
}

void GAUGE_CALL element_list_plot(frame::ElementHeader* root) {
  log_call("element_list_plot", root);
  Gauge* gauge = gauge_for(root, "element_list_plot");
  if (gauge == nullptr) return;
  // Must be read before the flag is set at the end: the first plot finds draw_drawn clear and
  // passes true, the next finds it set and passes false, until something clears the bit.
  const bool whole_gauge = (root->draw_flags & frame::draw_drawn) == 0;
  try {
    if (Renderer* renderer = Panel::active().renderer()) {
      renderer->plot(*gauge, whole_gauge);
    } else {
      // Drawn or not, the tree is held to its limits at every plot.
      walk_tree(root, [](frame::ElementHeader*) {});
    }
  } catch (const HostError& error) {
    gauge->errors().push_back(error.what());
  }
  // Reached after a HostError as well, so a failed plot also counts as drawn.
  root->draw_flags |= frame::draw_drawn;
}

void GAUGE_CALL element_list_kill(frame::ElementHeader* root) {
  log_call("element_list_kill", root);
  Gauge* gauge = gauge_for(root, "element_list_kill");
  if (gauge == nullptr) return;
  try {
    gauge->elements().kill(root);
  } catch (const HostError& error) {
    gauge->errors().push_back(error.what());
  }
}

void GAUGE_CALL mouse_list_install(frame::MouseRect* list, frame::GaugeHeader* header, frame::PixelSize* size) {
  log_call("mouse_list_install", list);
  Gauge* gauge = gauge_for(header, "mouse_list_install");
  if (gauge == nullptr) return;
  gauge->mouse().list = list;
  // Areas are in background pixels and the host draws gauges at that size.
  gauge->mouse().gauge_size = size != nullptr ? *size : frame::PixelSize{};
  if (size == nullptr) gauge->errors().push_back("mouse_list_install without the background's size");
  // A list the host cannot read to its end is refused while the gauge
  // starts, not at its first click.
  try {
    mouse_entries(list);
  } catch (const HostError& error) {
    gauge->errors().push_back(std::string("mouse_list_install: ") + error.what());
  }
}

void GAUGE_CALL mouse_list_register(frame::MouseRect* list, frame::GaugeHeader* header) {
  log_call("mouse_list_register", list);
  // Registration holds only for the list installed last; registering a different one leaves the
  // gauge unregistered.
  if (Gauge* gauge = gauge_for(header, "mouse_list_register")) gauge->mouse().registered = gauge->mouse().list == list;
}

void GAUGE_CALL mouse_list_unregister(frame::MouseRect* list, frame::GaugeHeader* header) {
  log_call("mouse_list_unregister", list);
  // The list is not compared here: unregistering with any list clears the flag.
  if (Gauge* gauge = gauge_for(header, "mouse_list_unregister")) gauge->mouse().registered = false;
}

void GAUGE_CALL send_key_event(std::uint32_t event, std::uint32_t argument) {
  // The log has room for one number, so the event is kept there and its argument is not.
  log_call("send_key_event", nullptr, event);
  Panel::active().key_events().send(event, argument);
}

// Stores the token as a number, where lookup_var stores its raw 64 bits.
void GAUGE_CALL initialize_var(frame::ModuleVar* var) {
  log_call("initialize_var", var, var->token);
  var->value = Panel::active().tokens().number(var->token);
}

void GAUGE_CALL initialize_var_by_name(frame::ModuleVar* var, const char* name) {
  log_call("initialize_var_by_name", var, 0, name);
  ByteRecord* record = name != nullptr ? Panel::active().records().find(name) : nullptr;
  // The module gets a pointer into the record itself, not a copy of it. It is null when the name
  // is null or no such record is found.
  var->pointer = record != nullptr ? record->data() : nullptr;
}

void GAUGE_CALL lookup_var(frame::ModuleVar* var) {
  log_call("lookup_var", var, var->token);
  const std::uint64_t raw = Panel::active().tokens().raw(var->token);
  static_assert(sizeof raw == sizeof var->value);
  // Copied as bytes because an assignment could convert the number and so change the bit pattern.
  std::memcpy(&var->value, &raw, sizeof raw);
}

// The table as modules see it, with slots past the last one the host knows
// for modules that expect a longer table.
constexpr int further_slots = 24;
#pragma pack(push, 4)
struct ServicesTable {
  frame::PanelServices services;
  frame::UnusedService further[further_slots];
};
#pragma pack(pop)
// Every service is one function pointer, so the size gives the count: with 4-byte pointers, a
// PanelServices of 120 bytes would have 30 slots, and the whole table 54.
constexpr int known_slots = int(sizeof(frame::PanelServices) / sizeof(frame::UnusedService));
// Proves that no padding lies between or after the two parts, which the byte copy in
// missing_everywhere relies on.
static_assert(sizeof(ServicesTable) == (known_slots + further_slots) * sizeof(frame::UnusedService));

// Expands 0, 1, 2 and so on into one function per slot, entry i being missing_service<i>. They are
// copied in as bytes because the table's members have types of their own.
template <int... slots>
ServicesTable missing_everywhere(std::integer_sequence<int, slots...>) {
  ServicesTable table;
  frame::UnusedService entries[] = {missing_service<slots>...};
  static_assert(sizeof entries == sizeof table);
  std::memcpy(&table, entries, sizeof table);
  return table;
}

// The order matters: the fill covers the whole table, so it has to come before the assignments. A
// slot not assigned below keeps the function that stops its caller, and a new service needs its
// line here to be reachable.
ServicesTable make_table() {
  ServicesTable made = missing_everywhere(std::make_integer_sequence<int, known_slots + further_slots>());
  frame::PanelServices& table = made.services;
  table.element_list_query = element_list_query;
  table.element_list_install = element_list_install;
  table.element_list_initialize = element_list_initialize;
  table.element_list_update = element_list_update;
  table.element_list_generate = element_list_generate;
  table.element_list_plot = element_list_plot;
  table.element_list_kill = element_list_kill;
  table.mouse_list_install = mouse_list_install;
  table.mouse_list_register = mouse_list_register;
  table.mouse_list_unregister = mouse_list_unregister;
  table.send_key_event = send_key_event;
  table.initialize_var = initialize_var;
  table.initialize_var_by_name = initialize_var_by_name;
  table.lookup_var = lookup_var;
  return made;
}

}  // namespace

// Built at the first call and kept until the program ends; every caller gets the same table, so a
// change made through the pointer is seen by all modules.
frame::PanelServices* services_table() {
  static ServicesTable table = make_table();
  return &table.services;
}

}  // namespace host
