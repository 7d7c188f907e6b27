/*
 * Turns captured datagrams into lines of text and back. capture_line escapes whatever would break
 * the line format and parse_capture undoes it, so a datagram's bytes survive the round trip.
 * read_capture loads a whole file and passes its path on as the name that error messages begin
 * with.
 */
#include "host/flightgear/capture.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace host::flightgear {

// Starts with # so that parse_capture skips it as a comment.
const char* const capture_header =
    "# FlightGear datagrams as the panel took them: the panel frame, a space, the datagram"
    " (\\xNN for a byte that is not printable)\n";

std::string capture_line(std::uint64_t frame, std::string_view datagram) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string line = std::to_string(frame) + " ";
  for (const char c : datagram) {
    // Where char is signed, a byte such as 0xE9 would be negative and its shift would index before
    // digits.
    const auto byte = static_cast<unsigned char>(c);
    // A newline becomes \x0A, which keeps the datagram on one line, and a backslash becomes \x5C,
    // so that a backslash in a capture can only start an escape.
    if (byte >= ' ' && byte <= '~' && byte != '\\') {
      line += c;
    } else {
      line += "\\x";
      line += digits[byte >> 4];
      line += digits[byte & 15];
    }
  }
  return line + "\n";
}

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::vector<CapturedDatagram> parse_capture(const std::string& text, const std::string& where) {
  std::vector<CapturedDatagram> datagrams;
  std::istringstream lines(text);
  std::string line;
  // Blank and comment lines are counted too, so the number in a message matches the file.
  for (int number = 1; std::getline(lines, line); ++number) {
    const auto fail = [&](std::size_t column, const std::string& what) {
      throw CaptureError(where + ":" + std::to_string(number) + ":" + std::to_string(column + 1) + ": " + what);
    };
    if (line.empty() || line.starts_with('#')) continue;
    CapturedDatagram datagram{};
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), datagram.frame);
    // The end of the line is tested before *end is read. "12" alone is refused, while "12 " is an
    // empty datagram of frame 12.
    if (error != std::errc() || end == line.data() || end == line.data() + line.size() || *end != ' ') {
      fail(0, "a line starts with its frame number and a space");
    }
    // Equal frames are accepted, as one frame can take several datagrams.
    if (!datagrams.empty() && datagram.frame < datagrams.back().frame) {
      fail(0, "frame " + std::to_string(datagram.frame) + " comes after frame " +
                  std::to_string(datagrams.back().frame));
    }
    for (std::size_t i = std::size_t(end - line.data()) + 1; i < line.size(); ++i) {
      if (line[i] != '\\') {
        datagram.bytes += line[i];
        continue;
      }
      // The length test comes first so that both digits exist. For \x4A, high is 4 and low is 10,
      // giving byte 74; a bad first digit leaves low at -1 as well, and fail throws before the
      // byte is built.
      const int high = i + 3 < line.size() && line[i + 1] == 'x' ? hex_digit(line[i + 2]) : -1;
      const int low = high >= 0 ? hex_digit(line[i + 3]) : -1;
      if (low < 0) fail(i, "a backslash starts \\xNN, two hexadecimal digits");
      datagram.bytes += char(high * 16 + low);
      // Together with the loop's own step this passes all four characters of the escape.
      i += 3;
    }
    datagrams.push_back(std::move(datagram));
  }
  return datagrams;
}

std::vector<CapturedDatagram> read_capture(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw CaptureError(path + ": cannot read the capture");
  std::ostringstream text;
  text << file.rdbuf();
  return parse_capture(text.str(), path);
}

}  // namespace host::flightgear
