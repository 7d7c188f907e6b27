/*
 * Splits a datagram at its commas and checks each field against the entry of columns with the same
 * index. The first bad field ends the parse with a message and no sample, so a caller does not get
 * a partly filled Sample. The number of fields is checked last, once all of them have been
 * counted.
 */
#include "host/flightgear/datagram.h"

#include <charconv>
#include <cmath>

namespace host::flightgear {
namespace {

// A field quoted in a message: enough to recognise, never a whole datagram.
std::string quoted(std::string_view field) {
  constexpr std::size_t most = 24;
  std::string text;
  for (const char c : field.substr(0, most)) text += (c >= ' ' && c <= '~') ? c : '?';
  return "\"" + text + (field.size() > most ? "...\"" : "\"");
}

// The index counts from 0 and must lie within columns; the message counts from 1.
std::string column_error(std::size_t index, std::string_view field, const std::string& what) {
  return "column " + std::to_string(index + 1) + " (" + columns[index].name + "): " + quoted(field) + " " + what;
}

}  // namespace

ParsedDatagram parse_datagram(std::string_view datagram) {
  // The newline has to go first, or the carriage return before it would not be at the end.
  if (datagram.ends_with('\n')) datagram.remove_suffix(1);
  if (datagram.ends_with('\r')) datagram.remove_suffix(1);
  Sample sample;
  std::size_t index = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = datagram.find(',', start);
    const std::string_view field =
        datagram.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    // Fields past the table are only counted, so that one extra is reported as 26 columns where
    // the protocol has 25.
    if (index < column_count) {
      const Column& column = columns[index];
      double value = 0;
      const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
      // The number must fill the field: "12abc" parses as 12 but stops short of the end, and is
      // refused.
      if (field.empty() || error != std::errc() || end != field.data() + field.size()) {
        return {{}, column_error(index, field, "is not a number")};
      }
      // from_chars accepts "nan" and "inf", and a NaN would pass the range test below, since both
      // comparisons are false for it.
      if (!std::isfinite(value)) return {{}, column_error(index, field, "is not a finite number")};
      // Flags are held to this too; with their range of 0 to 1, just those two values remain.
      if (column.type != ColumnType::number && std::trunc(value) != value) {
        return {{}, column_error(index, field, "is not a whole number")};
      }
      if (value < column.min || value > column.max) {
        return {{}, column_error(index, field, "is out of range")};
      }
      sample.values[index] = value;
    }
    ++index;
    // Tested after the field is handled, so a trailing comma adds an empty field and an empty
    // datagram has one.
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (index != column_count) {
    return {{}, std::to_string(index) + " columns where the protocol has " + std::to_string(column_count)};
  }
  return {sample, {}};
}

}  // namespace host::flightgear
