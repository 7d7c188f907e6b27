#include "live/event_log.h"

namespace live {

const LogEntry& EventLog::add(std::uint64_t frame, std::string kind, std::string text) {
  entries_.push_back({++made_, frame, std::move(kind), std::move(text)});
  if (entries_.size() > kept) entries_.pop_front();
  return entries_.back();
}

nlohmann::json EventLog::since(std::uint64_t after) const {
  nlohmann::json list = nlohmann::json::array();
  for (const LogEntry& entry : entries_) {
    if (entry.number > after) list.push_back(to_json(entry));
  }
  return list;
}

nlohmann::json to_json(const LogEntry& entry) {
  return {{"number", entry.number}, {"frame", entry.frame}, {"kind", entry.kind}, {"text", entry.text}};
}

}  // namespace live
