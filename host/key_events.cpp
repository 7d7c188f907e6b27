/*
 * Logs each key event sent and runs the one action hooked to it, if there is one.
 */
#include "host/key_events.h"

namespace host {

void KeyEvents::on(std::uint32_t event, std::string name, Action action, const void* owner) {
  // The owner is replaced too, so dropping the former owner leaves this hook.
  actions_[event] = {std::move(name), std::move(action), owner};
}

void KeyEvents::drop(const void* owner) {
  std::erase_if(actions_, [owner](const auto& hook) { return hook.second.owner == owner; });
}

void KeyEvents::send(std::uint32_t event, std::uint32_t argument) {
  // Logged before the action, so events it sends in turn follow it.
  log_.push_back({event, argument});
  const auto found = actions_.find(event);
  if (found != actions_.end()) found->second.action(argument);
}

std::string KeyEvents::name(std::uint32_t event) const {
  const auto found = actions_.find(event);
  return found == actions_.end() ? std::string() : found->second.name;
}

}  // namespace host
