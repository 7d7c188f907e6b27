// Helpers for suites that drive gauge modules through the host.
#pragma once

#include <initializer_list>
#include <string>

#include "frame/records.h"
#include "host/library.h"
#include "host/panel.h"

namespace support {

// Loads a fixture module from the fixtures folder beside the test program.
inline host::Gauge& load_fixture(host::Panel& panel, const std::string& module, const std::string& expected = "") {
  return panel.load(host::program_folder() + "fixtures/" + host::module_file_name(module), expected);
}

// The element reached from root through child indices, e.g. {0, 0}: the
// first child of the first child.
inline frame::ElementHeader* element_at(frame::ElementHeader* root, std::initializer_list<int> path) {
  frame::ElementHeader* element = root;
  for (int index : path) element = element->children[index];
  return element;
}

inline bool hidden(const frame::ElementHeader* element) { return (element->draw_flags & frame::draw_hidden) != 0; }
inline bool lit(const frame::ElementHeader* element) { return (element->draw_flags & frame::draw_lit) != 0; }

}  // namespace support
