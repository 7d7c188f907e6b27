// Every service call a gauge makes, in order, so that a routine's sequence of
// services can be seen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct ServiceCall {
  std::string service;     // "element_list_install", "lookup_var", ...
  const void* subject;     // root element, mouse list or ModuleVar
  std::uint32_t argument;  // token, key event or phase where the service has one
  std::string name;        // initialize_var_by_name only
};

using ServiceLog = std::vector<ServiceCall>;

}  // namespace host
