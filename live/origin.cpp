#include "live/origin.h"

#include <boost/asio/ip/address.hpp>
#include <charconv>
#include <string>

namespace live {

bool trusted_host(std::string_view host, unsigned short port) {
  const auto colon = host.rfind(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view name = host.substr(0, colon), digits = host.substr(colon + 1);
  unsigned short given = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), given);
  if (error != std::errc() || end != digits.data() + digits.size() || given != port) return false;
  if (name == "localhost") return true;
  std::string address(name);
  if (address.size() > 2 && address.front() == '[' && address.back() == ']')
    address = address.substr(1, address.size() - 2);
  boost::system::error_code invalid;
  boost::asio::ip::make_address(address, invalid);
  return !invalid;
}

bool own_origin(std::string_view origin, std::string_view host, unsigned short port) {
  if (origin.empty()) return true;
  return trusted_host(host, port) && origin == "http://" + std::string(host);
}

}  // namespace live
