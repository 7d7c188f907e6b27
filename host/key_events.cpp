#include "host/key_events.h"

namespace host {

void KeyEvents::on(std::uint32_t event, Action action) { actions_[event] = std::move(action); }

void KeyEvents::send(std::uint32_t event, std::uint32_t argument) {
  log_.push_back({event, argument});
  const auto found = actions_.find(event);
  if (found != actions_.end()) found->second(argument);
}

}  // namespace host
