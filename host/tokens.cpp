#include "host/tokens.h"

#include <algorithm>
#include <bit>

namespace host {

void Tokens::set_number(std::uint32_t token, double value) { values_[token] = std::bit_cast<std::uint64_t>(value); }
void Tokens::set_status(std::uint32_t token, std::uint32_t bits) { values_[token] = bits; }
double Tokens::number(std::uint32_t token) const { return std::bit_cast<double>(raw(token)); }

std::uint64_t Tokens::raw(std::uint32_t token) const {
  const auto found = values_.find(token);
  return found == values_.end() ? 0 : found->second;
}

std::vector<std::pair<std::uint32_t, std::uint64_t>> Tokens::all() const {
  std::vector<std::pair<std::uint32_t, std::uint64_t>> tokens(values_.begin(), values_.end());
  std::sort(tokens.begin(), tokens.end());
  return tokens;
}

}  // namespace host
