// What a client sent, made fit to quote in a reply or the log. A request's
// bytes are anything at all; a JSON text must be UTF-8, and nlohmann-json
// throws when it meets anything else.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace live {

// The text with every byte that is not part of a well-formed UTF-8
// sequence written as \xNN, and the control characters as \xNN too.
std::string printable(std::string_view received);

// A JSON value as text; a string that is somehow not UTF-8 is written with
// the replacement character rather than throwing.
std::string json_text(const nlohmann::json& value);

}  // namespace live
