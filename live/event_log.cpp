#include "live/event_log.h"

#include <algorithm>
#include <cstdint>

namespace live {

namespace {

// Cut at a character's start, so that what is kept stays UTF-8.
std::string shortened(std::string text) {
  if (text.size() <= EventLog::kept_text_bytes) return text;
  std::size_t end = EventLog::kept_text_bytes;
  while (end > 0 && (std::uint8_t(text[end]) & 0xC0) == 0x80) --end;
  const std::size_t whole = text.size();
  text.resize(end);
  return text + "... (" + std::to_string(whole) + " bytes)";
}

}  // namespace

const LogEntry& EventLog::add(std::uint64_t frame, std::string kind, std::string text) {
  entries_.push_back({++made_, frame, std::move(kind), shortened(std::move(text))});
  if (entries_.size() > kept) entries_.pop_front();
  return entries_.back();
}

std::vector<LogEntry> EventLog::since(std::uint64_t after) const {
  // The entries are numbered one after another: those above `after` are the last ones.
  const std::uint64_t first = entries_.empty() ? 0 : entries_.front().number;
  const std::size_t skipped = after < first ? 0 : std::size_t(std::min<std::uint64_t>(after - first + 1, entries_.size()));
  return {entries_.begin() + std::ptrdiff_t(skipped), entries_.end()};
}

nlohmann::json to_json(const LogEntry& entry) {
  return {{"number", entry.number}, {"frame", entry.frame}, {"kind", entry.kind}, {"text", entry.text}};
}

}  // namespace live
