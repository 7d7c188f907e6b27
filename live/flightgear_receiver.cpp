/*
 * Listens on a UDP socket for FlightGear's datagrams and hands those from the expected address to
 * the caller of receive. The constructor either ends with a bound, non-blocking socket or throws.
 * Socket errors and datagrams from elsewhere do not end a receive; they leave notes, which gather
 * until take_notes moves them out. The io_context is there for the socket to be built on and is
 * not run, as each socket call is made directly.
 */
#include "live/flightgear_receiver.h"

#include <utility>

#include <boost/asio/ip/address.hpp>

#include "panel_plan/flight_state.h"

namespace live {

namespace asio = boost::asio;
using asio::ip::udp;

FlightGearReceiver::FlightGearReceiver(const tools::FlightGearLink& link) : socket_(io_) {
  boost::system::error_code error;
  flightgear_ = asio::ip::make_address(link.address, error);
  if (error) throw host::RequestError("FlightGear's address must be an IP address, not \"" + link.address + "\"");
  const asio::ip::address bound = flightgear_.is_loopback() ? flightgear_ : asio::ip::address(asio::ip::address_v4::any());
  socket_.open(bound.is_v4() ? udp::v4() : udp::v6(), error);
  // Each step runs only if the one before it succeeded, so the error reported below is that of the
  // first step that failed.
  if (!error) socket_.bind({bound, link.port}, error);
  if (!error) socket_.non_blocking(true, error);
  if (error) {
    throw host::RequestError("cannot listen for FlightGear on UDP " + bound.to_string() + ":" +
                            std::to_string(link.port) + ": " + error.message());
  }
}

std::vector<std::string> FlightGearReceiver::receive(std::uint64_t) {
  std::vector<std::string> datagrams;
  while (datagrams.size() < most_per_frame) {
    udp::endpoint sender;
    boost::system::error_code error;
    const std::size_t length = socket_.receive_from(asio::buffer(buffer_), sender, 0, error);
    // An empty socket answers with one of these, which is the ordinary way out of the loop.
    if (error == asio::error::would_block || error == asio::error::try_again) break;
    if (error) {
      // A reset from an earlier send (Windows reports one on a UDP socket),
      // a datagram larger than the buffer: the next may be sound.
      if (error.message() != trouble_) notes_.push_back("FlightGear's socket: " + error.message());
      // Kept for comparison, so that the same error coming again and again is noted once.
      trouble_ = error.message();
      continue;
    }
    // The address alone is compared; the sender may use any port.
    if (sender.address() != flightgear_) {
      ++foreign_;
      // Only the first such datagram leaves a note, whatever addresses follow; the counter takes
      // them all.
      if (!std::exchange(foreign_said_, true)) {
        notes_.push_back("ignoring datagrams from " + sender.address().to_string() + ", which is not FlightGear's " +
                         flightgear_.to_string());
      }
      continue;
    }
    // The length is needed: the buffer may still hold the tail of an earlier, longer datagram.
    datagrams.emplace_back(buffer_.data(), length);
  }
  return datagrams;
}

std::string FlightGearReceiver::where() const {
  boost::system::error_code error;
  // Asked of the socket rather than the link, since for port 0 the system picks the number.
  const udp::endpoint local = socket_.local_endpoint(error);
  return flightgear_.to_string() + " on UDP port " + std::to_string(local.port());
}

std::vector<std::string> FlightGearReceiver::take_notes() { return std::exchange(notes_, {}); }

}  // namespace live
