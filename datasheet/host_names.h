// The names the host's registry of flight variables gives to what a gauge
// reads. The registry knows each variable by what setting it does, so the
// names are found the same way: each variable is set on a panel of its own
// and the tokens and named-record bytes it wrote are noted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tools::datasheet {

class HostNames {
 public:
  // Sets every registry variable on a fresh panel, watching every token and
  // the named records given. No other panel may be alive.
  explicit HostNames(const std::vector<std::string>& records);

  // The variables that write the token, in registry order; empty when none does.
  std::vector<std::string> token_names(std::uint32_t token) const;
  // Every token some variable writes.
  std::set<std::uint32_t> tokens() const;
  // The variables whose setting publishes the record.
  std::vector<std::string> publishers(const std::string& record) const;
  // The variables that write any byte from first to last of the record.
  std::vector<std::string> field_names(const std::string& record, std::size_t first, std::size_t last) const;

 private:
  struct Writes {
    std::string variable;
    std::set<std::uint32_t> tokens;
    std::set<std::string> publishes;
    std::map<std::string, std::set<std::size_t>> record_bytes;
  };
  std::vector<Writes> writes_;
};

}  // namespace tools::datasheet
