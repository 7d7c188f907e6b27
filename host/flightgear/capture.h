// A capture of the datagrams a panel took from FlightGear, as text: one
// datagram a line, after the panel frame that took it,
//
//   # FlightGear datagrams ...
//   12 18.267,229.0943,...,1\x0A
//
// with every byte that is not printable ASCII, and the backslash, written
// \xNN. Lines starting with # are comments. Frames never go backwards.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace host::flightgear {

struct CapturedDatagram {
  std::uint64_t frame;
  std::string bytes;
};

class CaptureError : public std::runtime_error {
 public:
  explicit CaptureError(const std::string& what) : std::runtime_error(what) {}
};

extern const char* const capture_header;

std::string capture_line(std::uint64_t frame, std::string_view datagram);

// Throws CaptureError "FILE:LINE:COLUMN: what is wrong".
std::vector<CapturedDatagram> read_capture(const std::string& path);
std::vector<CapturedDatagram> parse_capture(const std::string& text, const std::string& where);

}  // namespace host::flightgear
