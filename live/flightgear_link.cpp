/*
 * Joins the datagram receiver and the HTTP command sender, both aimed at one address, into a
 * single FlightGearSystem that owns them.
 */
#include "live/flightgear_link.h"

#include <boost/asio/ip/address.hpp>

#include "live/flightgear_commands.h"
#include "live/flightgear_receiver.h"

namespace live {

std::unique_ptr<host::flightgear::FlightGearSystem> flightgear_system(const tools::FlightGearLink& link) {
  auto receiver = std::make_unique<FlightGearReceiver>(link);
  // The receiver has already turned an unreadable address into a UsageError, so this parse
  // succeeds.
  const boost::asio::ip::tcp::endpoint http{boost::asio::ip::make_address(link.address), link.http_port};
  return std::make_unique<host::flightgear::FlightGearSystem>(std::move(receiver),
                                                              std::make_unique<FlightGearCommands>(http), link.capture);
}

}  // namespace live
