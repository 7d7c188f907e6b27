// Key events that gauges send, kept in order, and the host systems that act
// on them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace host {

struct KeyEvent {
  std::uint32_t event;
  std::uint32_t argument = 0;
  bool operator==(const KeyEvent&) const = default;
};

class KeyEvents {
 public:
  using Action = std::function<void(std::uint32_t argument)>;

  // The action for an event, in place of any before it, with what the
  // event does in a pilot's words ("GMT hours back"). An owner (a system)
  // can later drop every action it hooked.
  void on(std::uint32_t event, std::string name, Action action, const void* owner = nullptr);
  void drop(const void* owner);
  void send(std::uint32_t event, std::uint32_t argument);
  // What the host does on the event; empty when it does nothing.
  std::string name(std::uint32_t event) const;
  const std::vector<KeyEvent>& log() const { return log_; }
  void clear_log() { log_.clear(); }

 private:
  struct Hook {
    std::string name;
    Action action;
    const void* owner;
  };
  std::map<std::uint32_t, Hook> actions_;
  std::vector<KeyEvent> log_;
};

}  // namespace host
