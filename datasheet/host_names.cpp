/*
 * Learns what each registry variable writes by comparing a panel before and after setting it, then
 * answers lookups from those notes. The constructor does all the panel work and fills writes_ with
 * one entry per variable, in registry order, even for a variable that wrote nothing. The lookups
 * only scan writes_, so they need no panel and can run at any time afterwards. Record bytes are
 * known only for the names given to the constructor.
 */
#include "datasheet/host_names.h"

#include <optional>

#include "host/error.h"
#include "host/panel.h"
#include "host/simulation/systems.h"

namespace tools::datasheet {
namespace {

using RecordBytes = std::map<std::string, std::optional<std::vector<std::uint8_t>>>;

RecordBytes read_records(host::Panel& panel, const std::vector<std::string>& names) {
  RecordBytes bytes;
  for (const std::string& name : names) {
    host::ByteRecord* record = panel.records().find(name);
    // An empty optional means the record is not published, which keeps it apart from a published
    // record of no bytes.
    bytes[name] = record == nullptr
                      ? std::nullopt
                      : std::optional(std::vector<std::uint8_t>(record->data(), record->data() + record->size()));
  }
  return bytes;
}

// Values of which at least one differs from what the variable held, and
// which between them change every byte of a whole-number or floating field.
constexpr double probes[] = {1, 2, -1, 1.0 / 3};

}  // namespace

HostNames::HostNames(const std::vector<std::string>& records) {
  for (const host::FlightVariable& variable : host::flight_variables()) {
    // A panel of its own: a record another variable published first is
    // still published by this one.
    host::Panel panel;
    Writes writes{variable.name, {}, {}, {}};
    // The probes run one after another on the same panel, so each is compared with what the one
    // before left. A variable already at 1 shows nothing on the first probe but goes from 1 to 2
    // on the second.
    for (const double probe : probes) {
      std::map<std::uint32_t, std::uint64_t> tokens_before;
      for (const auto& [token, raw] : panel.tokens().all()) tokens_before[token] = raw;
      const RecordBytes records_before = read_records(panel, records);
      try {
        variable.set(panel, probe);
      } catch (const host::HostError&) {
        continue;  // a value the variable does not take
      }
      for (const auto& [token, raw] : panel.tokens().all()) {
        const auto before = tokens_before.find(token);
        // A token that was absent before the set counts as written, whatever its value.
        if (before == tokens_before.end() || before->second != raw) writes.tokens.insert(token);
      }
      for (const auto& [name, after] : read_records(panel, records)) {
        const auto& before = records_before.at(name);
        if (!after) continue;
        if (!before) writes.publishes.insert(name);
        // A record is published as zeros.
        const std::vector<std::uint8_t> was = before.value_or(std::vector<std::uint8_t>(after->size(), 0));
        // Offsets gather over all the probes. A record newly published as the bytes 0, 0, 128, 63
        // adds only offsets 2 and 3 for this probe, since it is compared with zeros. In a record
        // that grew from 8 to 12 bytes, offsets 8 to 11 all count, zero or not.
        for (std::size_t i = 0; i < after->size(); ++i) {
          if (i >= was.size() || was[i] != (*after)[i]) writes.record_bytes[name].insert(i);
        }
      }
    }
    writes_.push_back(std::move(writes));
  }
}

std::vector<std::string> HostNames::token_names(std::uint32_t token) const {
  std::vector<std::string> names;
  for (const Writes& writes : writes_) {
    if (writes.tokens.contains(token)) names.push_back(writes.variable);
  }
  return names;
}

std::set<std::uint32_t> HostNames::tokens() const {
  std::set<std::uint32_t> all;
  for (const Writes& writes : writes_) all.insert(writes.tokens.begin(), writes.tokens.end());
  return all;
}

std::vector<std::string> HostNames::publishers(const std::string& record) const {
  std::vector<std::string> names;
  for (const Writes& writes : writes_) {
    if (writes.publishes.contains(record)) names.push_back(writes.variable);
  }
  return names;
}

std::vector<std::string> HostNames::field_names(const std::string& record, std::size_t first, std::size_t last) const {
  std::vector<std::string> names;
  for (const Writes& writes : writes_) {
    const auto bytes = writes.record_bytes.find(record);
    if (bytes == writes.record_bytes.end()) continue;
    // One search settles the overlap, with both ends included: the first written byte at or after
    // first must not lie past last. With bytes 8 to 15 written, the range 4 to 7 finds 8 and
    // fails, while 12 to 19 finds 12 and matches.
    const auto from = bytes->second.lower_bound(first);
    if (from != bytes->second.end() && *from <= last) names.push_back(writes.variable);
  }
  return names;
}

}  // namespace tools::datasheet
