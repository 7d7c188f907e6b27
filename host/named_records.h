// Records that the host publishes under a name for initialize_var_by_name,
// standing in for the other gauges of a panel. Fields are read and written
// where frame/record_schema.h puts them, as the gauges see them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "frame/record_schema.h"
#include "host/error.h"

namespace host {

class ByteRecord {
 public:
  explicit ByteRecord(std::size_t size) : bytes_(size, 0) {}

  void clear() { std::fill(bytes_.begin(), bytes_.end(), std::uint8_t{0}); }

  std::uint8_t* data() { return bytes_.data(); }
  const std::uint8_t* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }

  template <typename Field>
  Field read(std::size_t offset) const {
    check(offset, sizeof(Field));
    Field value;
    std::memcpy(&value, bytes_.data() + offset, sizeof value);
    return value;
  }
  template <typename Field>
  void write(std::size_t offset, Field value) {
    check(offset, sizeof(Field));
    std::memcpy(bytes_.data() + offset, &value, sizeof value);
  }

  // A field of the schema; index picks a unit's value of a field with one per unit.
  template <typename Value, std::size_t Count>
  Value read(const frame::schema::Field<Value, Count>& field, std::size_t index = 0) const {
    return read<Value>(field.at(checked_index(field, index)));
  }
  template <typename Value, std::size_t Count>
  void write(const frame::schema::Field<Value, Count>& field, std::type_identity_t<Value> value,
             std::size_t index = 0) {
    write<Value>(field.at(checked_index(field, index)), value);
  }

 private:
  void check(std::size_t offset, std::size_t width) const {
    if (offset > bytes_.size() || width > bytes_.size() - offset) {
      throw HostError("field at byte " + std::to_string(offset) + " lies outside a record of " +
                      std::to_string(bytes_.size()) + " bytes");
    }
  }
  template <typename Value, std::size_t Count>
  static std::size_t checked_index(const frame::schema::Field<Value, Count>& field, std::size_t index) {
    if (index >= Count) {
      throw HostError(std::string("field ") + field.name + " has no value " + std::to_string(index));
    }
    return index;
  }
  std::vector<std::uint8_t> bytes_;
};

class NamedRecords {
 public:
  // Every record the host publishes has this many bytes, enough for every
  // field a gauge reads.
  static constexpr std::size_t record_size = 512;

  // Publishes a record of zeros, or returns the one already published.
  ByteRecord& publish(const std::string& name);
  // Takes the name away. A gauge that bound the record keeps reading it
  // until it binds its names again, so its memory stays with the panel (and
  // serves the name when it is published again).
  void unpublish(const std::string& name);
  // Null when nobody publishes the name.
  ByteRecord* find(const std::string& name);
  // A field of a published record as a number; nothing while nobody
  // publishes it.
  template <typename Value, std::size_t Count>
  std::optional<double> number(const std::string& name, const frame::schema::Field<Value, Count>& field,
                               std::size_t index = 0) {
    const ByteRecord* record = find(name);
    if (record == nullptr) return std::nullopt;
    return double(record->read(field, index));
  }
  // Every published name, in name order.
  std::vector<std::string> names() const;

 private:
  struct Entry {
    std::unique_ptr<ByteRecord> record;
    bool published = false;
  };
  std::map<std::string, Entry> records_;
};

}  // namespace host
