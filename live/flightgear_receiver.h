// FlightGear's datagrams from a UDP socket that never blocks: each frame
// takes what has come, up to a bound, and drops what another address sent.
#pragma once

#include <array>
#include <optional>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "host/flightgear/flightgear_system.h"
#include "panel_plan/panel_file.h"

namespace live {

class FlightGearReceiver : public host::flightgear::DatagramSource {
 public:
  // A frame takes at most this many: a flood waits for later frames (or
  // overflows the socket's buffer) rather than hold up this one.
  static constexpr std::size_t most_per_frame = 64;

  // Binds the link's port: on FlightGear's address when it is this
  // machine's loopback, else on every address (datagrams from others are
  // still dropped). Throws host::RequestError when the port cannot be had.
  explicit FlightGearReceiver(const tools::FlightGearLink& link);
  std::vector<std::string> receive(std::uint64_t frame) override;
  std::string where() const override;
  std::vector<std::string> take_notes() override;
  std::uint64_t foreign() const { return foreign_; }

 private:
  boost::asio::io_context io_;
  boost::asio::ip::udp::socket socket_;
  boost::asio::ip::address flightgear_;
  std::array<char, 65536> buffer_{};
  std::uint64_t foreign_ = 0;
  bool foreign_said_ = false;
  std::string trouble_;
  std::vector<std::string> notes_;
};

}  // namespace live
