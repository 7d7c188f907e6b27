#pragma once

#include <stdexcept>
#include <string>

namespace host {

// Everything the host refuses: a file that is no gauge module, a missing
// resource, a malformed request. The message says what and where.
class HostError : public std::runtime_error {
 public:
  explicit HostError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace host
