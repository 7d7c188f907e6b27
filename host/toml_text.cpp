#include "host/toml_text.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace host {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool beyond_ascii(char c) { return static_cast<unsigned char>(c) >= 0x80; }
bool space_or_line_end(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

struct Unsafe {
  std::size_t at;  // byte offset in the text
  const char* what;
};

// Where the scan stands in the text.
enum class Within { syntax, comment, basic_string, literal_string, multi_line_basic, multi_line_literal };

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
          if (c == '#') {
            within_ = Within::comment;
          } else if (c == '"' || c == '\'') {
            if (run_of(at, c) >= 3) {
              within_ = c == '"' ? Within::multi_line_basic : Within::multi_line_literal;
              at += 3;
              continue;
            }
            within_ = c == '"' ? Within::basic_string : Within::literal_string;
          }
          ++at;
          break;
        case Within::comment:
          if (c == '\n') within_ = Within::syntax;
          ++at;
          break;
        case Within::basic_string:
          // An escape's character cannot end the string. A string left open
          // at the end of its line is toml++'s error, met before anything
          // after it.
          if (c == '\\') {
            at += 2;
            continue;
          }
          if (c == '"' || c == '\n') within_ = Within::syntax;
          ++at;
          break;
        case Within::literal_string:
          if (c == '\'' || c == '\n') within_ = Within::syntax;
          ++at;
          break;
        case Within::multi_line_basic:
          if (c == '\\') {
            if (const std::optional<Unsafe> unsafe = after_backslash(at)) return unsafe;
            continue;
          }
          at = past_quotes(at, '"');
          break;
        case Within::multi_line_literal:
          at = past_quotes(at, '\'');
          break;
      }
    }
    return std::nullopt;
  }

 private:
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
    if (count >= 3) within_ = Within::syntax;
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
