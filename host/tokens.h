// The host's variables, by GaugeToken number. Each holds the 8 bytes that
// lookup_var copies into a binding: a number, or a status word in the low
// 32 bits as a host that fills the value as a union would leave it.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace host {

class Tokens {
 public:
  void set_number(std::uint32_t token, double value);
  void set_status(std::uint32_t token, std::uint32_t bits);
  double number(std::uint32_t token) const;
  // The raw 8 bytes; 0 for a token nobody has set.
  std::uint64_t raw(std::uint32_t token) const;
  // Every token set so far with its raw value, by token number.
  std::vector<std::pair<std::uint32_t, std::uint64_t>> all() const;

 private:
  std::map<std::uint32_t, std::uint64_t> values_;
};

}  // namespace host
