/*
 * Keeps raw 8-byte values in a table indexed by token number, with a map for numbers from 65536
 * up. Numbers and status words share this storage, and nothing records which kind was written.
 */
#include "host/tokens.h"

#include <algorithm>
#include <bit>

namespace host {

void Tokens::set(std::uint32_t token, std::uint64_t raw) {
  if (token >= table_limit) {
    far_[token] = raw;
    return;
  }
  // Both vectors grow together, because all() indexes set_ by the size of values_.
  if (token >= values_.size()) {
    values_.resize(std::size_t(token) + 1, 0);
    set_.resize(std::size_t(token) + 1, false);
  }
  values_[token] = raw;
  set_[token] = true;
}

std::uint64_t Tokens::beyond_table(std::uint32_t token) const {
  const auto found = far_.find(token);
  return found == far_.end() ? 0 : found->second;
}

void Tokens::set_number(std::uint32_t token, double value) { set(token, std::bit_cast<std::uint64_t>(value)); }
void Tokens::set_status(std::uint32_t token, std::uint32_t bits) { set(token, bits); }
double Tokens::number(std::uint32_t token) const { return std::bit_cast<double>(raw(token)); }

std::vector<std::pair<std::uint32_t, std::uint64_t>> Tokens::all() const {
  std::vector<std::pair<std::uint32_t, std::uint64_t>> tokens;
  for (std::uint32_t token = 0; token < values_.size(); ++token) {
    // Skips gaps left by growth, while a token explicitly set to 0 is still listed.
    if (set_[token]) tokens.emplace_back(token, values_[token]);
  }
  // The table's part is already in order and below the map's numbers, so only the unordered tail
  // needs sorting.
  const std::size_t near = tokens.size();
  tokens.insert(tokens.end(), far_.begin(), far_.end());
  std::sort(tokens.begin() + std::ptrdiff_t(near), tokens.end());
  return tokens;
}

}  // namespace host
