// TOML text as the panel and scenario files are read: with toml++, once a
// scan has refused what Debian's toml++ 3.3.0 cannot be given. Its test for
// a non-ASCII space reaches __builtin_unreachable for many characters (from
// U+00A1 to U+0499, and more), so a letter such as "é" where no string holds
// it is undefined behaviour rather than an error. TOML has no place for such
// a character outside strings and comments, so the scan refuses them there,
// and where toml++ tests a multi-line string's character for a space (after
// a backslash), at their line and column.
#pragma once

#include <toml++/toml.h>

#include <string_view>

namespace host {

// The table, or the first error with its place; source names the text in it.
toml::parse_result parse_toml(std::string_view text, std::string_view source);

}  // namespace host
