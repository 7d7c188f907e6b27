// What happened on the bench, in order: key events raised, sounds played,
// records published, clicks, controls and errors. The last entries are kept.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace live {

struct LogEntry {
  std::uint64_t number;  // counts every entry ever made
  std::uint64_t frame;
  std::string kind;  // "key_event", "sound", "record", "click", "control", "variables", "error"
  std::string text;
};

class EventLog {
 public:
  static constexpr std::size_t kept = 1000;
  // Of an entry's text, this many bytes are kept: a request's whole body
  // may be quoted, and a thousand of them would make the log huge.
  static constexpr std::size_t kept_text_bytes = 1024;

  const LogEntry& add(std::uint64_t frame, std::string kind, std::string text);
  // Entries numbered above `after`, oldest first.
  std::vector<LogEntry> since(std::uint64_t after) const;

 private:
  std::deque<LogEntry> entries_;
  std::uint64_t made_ = 0;
};

nlohmann::json to_json(const LogEntry& entry);

}  // namespace live
