/*
 * Turns parsed TOML nodes into checked C++ values. Every failed check on a node ends in fail,
 * which throws a TomlError with the place in front, so a method that returns has a valid value.
 * number_in builds on number and choice on string, so a wrong type is reported before a wrong
 * range or word.
 */
#include "host/toml_reader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/toml_text.h"

namespace host {
namespace {

// A stream prints 0.5 as "0.5", where std::to_string would give "0.500000".
std::string shown(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

std::string read_text_file(const std::string& path, const std::string& what) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw TomlError("cannot read " + what + " " + path + ": " + std::strerror(errno));
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

toml::table TomlReader::parse(std::string_view text) const {
  toml::parse_result parsed = parse_toml(text, source_);
  // fail does not return, so the table is taken only from a successful parse; the move hands it
  // over without copying.
  if (!parsed) fail(parsed.error().source(), std::string(parsed.error().description()));
  return std::move(parsed).table();
}

std::string TomlReader::place(const toml::source_region& where) const {
  return source_ + ":" + std::to_string(where.begin.line) + ":" + std::to_string(where.begin.column) + ": ";
}

void TomlReader::fail(const toml::source_region& where, const std::string& what) const {
  throw TomlError(place(where) + what);
}

void TomlReader::only(const toml::table& table, const std::string& name,
                      std::initializer_list<const char*> keys) const {
  // The first unknown key found ends the check, and the list of known keys is built only for that
  // message. A key that is absent is no error here, so an empty table passes.
  for (auto&& [key, value] : table) {
    if (std::find(keys.begin(), keys.end(), key.str()) != keys.end()) continue;
    std::string known;
    for (const char* k : keys) known += (known.empty() ? "" : ", ") + std::string(k);
    fail(key.source(), "unknown key \"" + std::string(key.str()) + "\" in " + name + " (known: " + known + ")");
  }
}

// The reference points into the node's own tree and is valid only as long as that tree is.
const toml::table& TomlReader::table(const toml::node& node, const std::string& name) const {
  if (!node.is_table()) fail(node, name + " must be a table");
  return *node.as_table();
}

// Both 3 and 3.0 give 3.0. TOML can spell inf and nan, which are refused here; number_in relies on
// that, since NaN compares false with both limits and would pass its test.
double TomlReader::number(const toml::node& node, const std::string& name) const {
  if (const auto* whole = node.as_integer()) return double(whole->get());
  if (const auto* real = node.as_floating_point()) {
    if (!std::isfinite(real->get())) fail(node, name + " must be a finite number");
    return real->get();
  }
  fail(node, name + " must be a number");
}

double TomlReader::number_in(const toml::node& node, const std::string& name, double low, double high) const {
  const double value = number(node, name);
  if (value < low || value > high) {
    fail(node, name + " must be from " + shown(low) + " to " + shown(high) + ", not " + shown(value));
  }
  return value;
}

// Both limits are allowed values. 3.0 is refused even though it has no fraction, because TOML
// types it as floating point.
long long TomlReader::whole(const toml::node& node, const std::string& name, long long low, long long high) const {
  const auto* value = node.as_integer();
  if (value == nullptr) fail(node, name + " must be a whole number");
  if (value->get() < low || value->get() > high) {
    fail(node, name + " must be from " + std::to_string(low) + " to " + std::to_string(high) + ", not " +
                   std::to_string(value->get()));
  }
  return value->get();
}

bool TomlReader::boolean(const toml::node& node, const std::string& name) const {
  if (!node.is_boolean()) fail(node, name + " must be true or false");
  return node.as_boolean()->get();
}

std::string TomlReader::string(const toml::node& node, const std::string& name) const {
  if (!node.is_string()) fail(node, name + " must be a string");
  return node.as_string()->get();
}

// The match is exact, case included, and the index follows the caller's order: with words "a" and
// "b", "b" gives 1. The message's list grows during the search and is complete once no word has
// matched.
std::size_t TomlReader::choice(const toml::node& node, const std::string& name,
                               std::span<const char* const> words) const {
  const std::string word = string(node, name);
  std::string known;
  for (std::size_t index = 0; index < words.size(); ++index) {
    if (word == words[index]) return index;
    known += (known.empty() ? "" : ", ") + std::string("\"") + words[index] + "\"";
  }
  fail(node, name + " must be one of " + known + ", not \"" + word + "\"");
}

}  // namespace host
