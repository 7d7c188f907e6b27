// The host's frame counter: token 1 counts the frames the panel has run.
#pragma once

#include <memory>

#include "host/system.h"

namespace host::tick_counter {

constexpr unsigned tick_token = 1;

std::unique_ptr<System> system();

}  // namespace host::tick_counter
