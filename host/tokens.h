// The host's variables, by GaugeToken number. Each holds the 8 bytes that
// lookup_var copies into a binding: a number, or a status word in the low
// 32 bits as a host that fills the value as a union would leave it.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace host {

class Tokens {
 public:
  void set_number(std::uint32_t token, double value);
  void set_status(std::uint32_t token, std::uint32_t bits);
  double number(std::uint32_t token) const;
  // The raw 8 bytes; 0 for a token nobody has set. Inline: the host reads
  // every binding's token every frame.
  std::uint64_t raw(std::uint32_t token) const {
    if (token < values_.size()) return values_[token];
    return token < table_limit ? 0 : beyond_table(token);
  }
  // Every token set so far with its raw value, by token number.
  std::vector<std::pair<std::uint32_t, std::uint64_t>> all() const;

 private:
  // GaugeToken numbers are small: they index a table that grows to the
  // largest set so far. Any larger number a program may set goes to a map.
  static constexpr std::uint32_t table_limit = 1 << 16;

  void set(std::uint32_t token, std::uint64_t raw);
  std::uint64_t beyond_table(std::uint32_t token) const;

  std::vector<std::uint64_t> values_;  // by token number below table_limit
  std::vector<bool> set_;              // which of them have been set
  std::unordered_map<std::uint32_t, std::uint64_t> far_;
};

}  // namespace host
