/*
 * Makes bytes from clients fit for the log and for JSON. printable() walks the text a sequence at
 * a time, keeping well-formed characters and escaping the rest, while json_text() deals with bad
 * strings as the JSON is written.
 */
#include "live/received_text.h"

#include <cstdint>
#include <cstdio>

namespace live {
namespace {

// The length of the well-formed UTF-8 sequence that starts the text, or 0.
// Overlong forms, surrogates and code points past U+10FFFF are not
// well-formed.
std::size_t sequence_length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return std::uint8_t(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 80 80 would be an overlong form, so after E0 the second byte starts at A0; ED followed by
    // A0 or more would be a surrogate. F0 and F4 narrow the range for overlong forms and for the
    // U+10FFFF limit.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string printable(std::string_view received) {
  std::string text;
  text.reserve(received.size());
  while (!received.empty()) {
    const std::size_t length = sequence_length(received);
    const auto lead = std::uint8_t(received.front());
    if (length == 0 || lead < 0x20 || lead == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", lead);
      text += escaped;
      // One byte only, so the next is judged afresh: the bytes C3 41 become \xC3A.
      received.remove_prefix(1);
    } else {
      text.append(received.substr(0, length));
      received.remove_prefix(length);
    }
  }
  return text;
}

std::string json_text(const nlohmann::json& value) {
  // On one line, with non-ASCII characters left as UTF-8.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace live
