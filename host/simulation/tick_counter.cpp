#include "host/simulation/tick_counter.h"

#include <memory>

#include "host/panel.h"

namespace host::tick_counter {

void install(Panel& panel) {
  auto ticks = std::make_shared<double>(0);
  panel.on_frame([&panel, ticks] { panel.tokens().set_number(tick_token, ++*ticks); });
}

}  // namespace host::tick_counter
