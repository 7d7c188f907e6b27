#include "host/named_records.h"

namespace host {

ByteRecord& NamedRecords::publish(const std::string& name) {
  auto& record = records_[name];
  if (!record) record = std::make_unique<ByteRecord>(record_size);
  return *record;
}

void NamedRecords::unpublish(const std::string& name) { records_.erase(name); }

ByteRecord* NamedRecords::find(const std::string& name) {
  const auto found = records_.find(name);
  return found == records_.end() ? nullptr : found->second.get();
}

std::vector<std::string> NamedRecords::names() const {
  std::vector<std::string> all;
  for (const auto& [name, record] : records_) all.push_back(name);
  return all;
}

}  // namespace host
