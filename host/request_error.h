// A request that cannot be made sense of: a program's argument, a panel
// file's entry, a call of the live panel's API. The message says what is
// wrong; a program answers it with its usage exit status, the live panel
// with a 400.
#pragma once

#include <stdexcept>
#include <string>

namespace host {

class RequestError : public std::runtime_error {
 public:
  explicit RequestError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace host
