// The one reader of the host's TOML files (panel files, scenarios): every
// value is taken through it, so that whatever a file gets wrong is refused
// at its place, "FILE:LINE:COLUMN: what is wrong", in the same words for
// both kinds of file.
#pragma once

#include <toml++/toml.h>

#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace host {

// A file refused: where in it (FILE:LINE:COLUMN) and what is wrong, or why
// it cannot be read.
class TomlError : public std::runtime_error {
 public:
  explicit TomlError(const std::string& what) : std::runtime_error(what) {}
};

// The whole of a file's text; `what` names the file in the refusal ("the
// scenario").
std::string read_text_file(const std::string& path, const std::string& what);

class TomlReader {
 public:
  // source names the text in messages.
  explicit TomlReader(std::string source) : source_(std::move(source)) {}

  // The text's root table, or the first error in it.
  toml::table parse(std::string_view text) const;

  // "FILE:LINE:COLUMN: ", for a message about what is there.
  std::string place(const toml::source_region& where) const;
  [[noreturn]] void fail(const toml::source_region& where, const std::string& what) const;
  [[noreturn]] void fail(const toml::node& node, const std::string& what) const { fail(node.source(), what); }

  // Every key of the table must be one of these: a misspelt key is an
  // error, not a setting quietly left out.
  void only(const toml::table& table, const std::string& name, std::initializer_list<const char*> keys) const;

  const toml::table& table(const toml::node& node, const std::string& name) const;

  // Each table of an array of tables, [[name]], in order, once it is known
  // to hold only these keys.
  template <typename Read>
  void each_table(const toml::node& node, const std::string& name, std::initializer_list<const char*> keys,
                  Read read) const {
    const auto* list = node.as_array();
    if (list == nullptr) fail(node, name + " must be an array of tables, [[" + name + "]]");
    for (const toml::node& entry : *list) {
      const toml::table& each = table(entry, "[[" + name + "]]");
      only(each, "[[" + name + "]]", keys);
      read(each);
    }
  }

  // A finite number, whole or not.
  double number(const toml::node& node, const std::string& name) const;
  double number_in(const toml::node& node, const std::string& name, double low, double high) const;
  long long whole(const toml::node& node, const std::string& name, long long low, long long high) const;
  bool boolean(const toml::node& node, const std::string& name) const;
  std::string string(const toml::node& node, const std::string& name) const;
  // One of the words, as its index.
  std::size_t choice(const toml::node& node, const std::string& name, std::span<const char* const> words) const;

 private:
  std::string source_;
};

}  // namespace host
