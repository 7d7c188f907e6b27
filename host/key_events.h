// Key events that gauges send, kept in order, and the host systems that act
// on them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace host {

struct KeyEvent {
  std::uint32_t event;
  std::uint32_t argument;
};

class KeyEvents {
 public:
  using Action = std::function<void(std::uint32_t argument)>;

  // The action for an event, in place of any before it. An owner (a
  // system) can later drop every action it hooked.
  void on(std::uint32_t event, Action action, const void* owner = nullptr);
  void drop(const void* owner);
  void send(std::uint32_t event, std::uint32_t argument);
  const std::vector<KeyEvent>& log() const { return log_; }
  void clear_log() { log_.clear(); }

 private:
  struct Hook {
    Action action;
    const void* owner;
  };
  std::map<std::uint32_t, Hook> actions_;
  std::vector<KeyEvent> log_;
};

}  // namespace host
