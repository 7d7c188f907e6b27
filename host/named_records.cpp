#include "host/named_records.h"

namespace host {

static_assert(std::ranges::all_of(frame::schema::named_records,
                                  [](const auto& record) { return record.size() <= NamedRecords::record_size; }));

ByteRecord& NamedRecords::publish(const std::string& name) {
  Entry& entry = records_[name];
  if (!entry.record) {
    entry.record = std::make_unique<ByteRecord>(record_size);
  } else if (!entry.published) {
    // A withdrawn name gets its old record back, zeroed in place: pointers taken earlier stay
    // valid and see the zeros.
    entry.record->clear();
  }
  entry.published = true;
  return *entry.record;
}

void NamedRecords::unpublish(const std::string& name) {
  const auto found = records_.find(name);
  if (found != records_.end()) found->second.published = false;
}

ByteRecord* NamedRecords::find(const std::string& name) {
  const auto found = records_.find(name);
  return found != records_.end() && found->second.published ? found->second.record.get() : nullptr;
}

std::vector<std::string> NamedRecords::names() const {
  std::vector<std::string> all;
  for (const auto& [name, entry] : records_) {
    if (entry.published) all.push_back(name);
  }
  return all;
}

}  // namespace host
