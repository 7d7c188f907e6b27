#include "host/toml_text.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool beyond_ascii(char c) { return static_cast<unsigned char>(c) >= 0x80; }
bool space_or_line_end(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// What ends a bare value for toml++ (a comment's "#" aside).
bool ends_bare_value(char c) { return space_or_line_end(c) || c == ',' || c == ']' || c == '}'; }

struct Unsafe {
  std::size_t at;  // byte offset in the text
  const char* what;
};

// Where the scan stands in the text.
enum class Within { syntax, comment, basic_string, literal_string, multi_line_basic, multi_line_literal };

// Follows the text as toml++ reads it, as far as it matters: strings and
// comments, keys and values. A value that does not start with a bracket
// or a quote is bare (a number, a date, true), and toml++ reads it on to
// the next space, comma or closing bracket, asking of each character
// whether it is a space: a quote or a bracket inside it starts nothing.
class Scan {
 public:
  explicit Scan(std::string_view text) : text_(text) {}

  // The first character toml++ must not be given.
  std::optional<Unsafe> first_unsafe() {
    std::size_t at = text_.starts_with(byte_order_mark) ? byte_order_mark.size() : 0;
    while (at < text_.size()) {
      const char c = text_[at];
      switch (within_) {
        case Within::syntax:
          if (beyond_ascii(c)) return Unsafe{at, "a character beyond ASCII outside a string or comment"};
          at = syntax(at);
          break;
        case Within::comment:
          // The line's end is the syntax's.
          if (c == '\n') {
            within_ = Within::syntax;
          } else {
            ++at;
          }
          break;
        case Within::basic_string:
          // An escape's character cannot end the string. A string left open
          // at the end of its line is toml++'s error, met before anything
          // after it.
          if (c == '\\') {
            at += 2;
          } else if (c == '\n') {
            within_ = Within::syntax;
          } else {
            if (c == '"') end_string();
            ++at;
          }
          break;
        case Within::literal_string:
          if (c == '\n') {
            within_ = Within::syntax;
          } else {
            if (c == '\'') end_string();
            ++at;
          }
          break;
        case Within::multi_line_basic:
          if (c == '\\') {
            if (const std::optional<Unsafe> unsafe = after_backslash(at)) return unsafe;
          } else {
            at = past_quotes(at, '"');
          }
          break;
        case Within::multi_line_literal:
          at = past_quotes(at, '\'');
          break;
      }
    }
    return std::nullopt;
  }

 private:
  // One character of the syntax; where the next is.
  std::size_t syntax(std::size_t at) {
    const char c = text_[at];
    if (c == '#') {
      within_ = Within::comment;
      return at + 1;
    }
    if (ends_bare_value(c)) {
      bare_ = false;
      if (key_) {
        if (c == '}') close('}');
      } else if (c == '\n' && open_.empty()) {
        key_ = true;
      } else if (c == ',' && !open_.empty() && open_.back() == '{') {
        key_ = true;
      } else if (c == ']' || c == '}') {
        close(c);
      }
      return at + 1;
    }
    if (c == '"' || c == '\'') {
      if (key_ || !bare_) return start_string(at, c);
      return at + 1;
    }
    if (key_) {
      // A table's header and a key, up to its "=": brackets and dots there
      // open nothing.
      if (c == '=') key_ = false;
      return at + 1;
    }
    if (!bare_ && (c == '[' || c == '{')) {
      open_.push_back(c);
      key_ = c == '{';
    } else {
      bare_ = true;
    }
    return at + 1;
  }

  // An array or inline table closed: a value, which nothing may follow
  // before a space or a comma.
  void close(char bracket) {
    if (!open_.empty() && open_.back() == (bracket == ']' ? '[' : '{')) open_.pop_back();
    key_ = false;
    bare_ = true;
  }

  std::size_t start_string(std::size_t at, char quote) {
    if (run_of(at, quote) >= 3) {
      within_ = quote == '"' ? Within::multi_line_basic : Within::multi_line_literal;
      return at + 3;
    }
    within_ = quote == '"' ? Within::basic_string : Within::literal_string;
    return at + 1;
  }

  // A string value, like a bracket's, is over: nothing may follow it before
  // a space or a comma.
  void end_string() {
    within_ = Within::syntax;
    bare_ = !key_;
  }

  std::size_t run_of(std::size_t at, char quote) const {
    std::size_t count = 0;
    while (at + count < text_.size() && text_[at + count] == quote) ++count;
    return count;
  }

  // Three quotes or more end a multi-line string, which keeps up to two of
  // them; fewer are its own.
  std::size_t past_quotes(std::size_t at, char quote) {
    if (text_[at] != quote) return at + 1;
    const std::size_t count = run_of(at, quote);
    if (count >= 3) end_string();
    return at + std::min<std::size_t>(count, 5);
  }

  // toml++ asks whether the character after a backslash is a space, and
  // after a line-ending backslash whether each until the next is; from
  // there the string goes on. `at` moves past what is asked.
  std::optional<Unsafe> after_backslash(std::size_t& at) const {
    ++at;
    if (at < text_.size() && space_or_line_end(text_[at])) {
      while (at < text_.size() && space_or_line_end(text_[at])) ++at;
      if (at < text_.size() && beyond_ascii(text_[at])) {
        return Unsafe{at, "a character beyond ASCII first on a line that a line-ending backslash trims: write it "
                          "as a \\u escape"};
      }
      return std::nullopt;
    }
    if (at < text_.size() && beyond_ascii(text_[at])) return Unsafe{at, "a character beyond ASCII after a backslash"};
    ++at;
    return std::nullopt;
  }

  std::string_view text_;
  Within within_ = Within::syntax;
  // A key (or a table's header) is being read, else a value.
  bool key_ = true;
  // Within a bare value.
  bool bare_ = false;
  // The arrays and inline tables open around the value, innermost last.
  std::vector<char> open_;
};

// The line and column of a byte as toml++ counts them: in characters, the
// byte order mark not counted.
toml::source_position position_of(std::string_view text, std::size_t at) {
  toml::source_position position{1, 1};
  for (std::size_t i = text.starts_with(byte_order_mark) ? byte_order_mark.size() : 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++position.line;
      position.column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++position.column;
    }
  }
  return position;
}

}  // namespace

toml::parse_result parse_toml(std::string_view text, std::string_view source) {
  if (const std::optional<Unsafe> unsafe = Scan(text).first_unsafe()) {
    return toml::parse_result(toml::parse_error(unsafe->what, position_of(text, unsafe->at),
                                                std::make_shared<const std::string>(source)));
  }
  return toml::parse(text, source);
}

}  // namespace host
