#include "live/origin.h"

#include <boost/asio/ip/address.hpp>
#include <charconv>
#include <string>

namespace live {

bool trusted_host(std::string_view host, unsigned short port) {
  // "[::1]:8080", "127.0.0.1:8080", "localhost:8080"; without a port only
  // when the bench serves HTTP's own, as browsers then leave it out.
  const auto colon = host.rfind(':');
  const bool bracketed_end = !host.empty() && host.back() == ']';
  std::string_view name = host;
  if (colon != std::string_view::npos && !bracketed_end) {
    const std::string_view digits = host.substr(colon + 1);
    unsigned short given = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), given);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || given != port) return false;
    name = host.substr(0, colon);
  } else if (port != 80) {
    return false;
  }
  if (name == "localhost") return true;
  // A zone id ("[fe80::1%eth0]") names an interface, not the bench, and
  // lets any text through after the "%".
  if (name.find('%') != std::string_view::npos) return false;
  std::string address(name);
  if (address.size() > 2 && address.front() == '[' && address.back() == ']') {
    address = address.substr(1, address.size() - 2);
  } else if (address.find(':') != std::string::npos) {
    return false;  // an IPv6 address is named in brackets
  }
  boost::system::error_code invalid;
  boost::asio::ip::make_address(address, invalid);
  return !invalid;
}

bool own_origin(std::string_view origin, std::string_view host, unsigned short port) {
  if (origin.empty()) return true;
  return trusted_host(host, port) && origin == "http://" + std::string(host);
}

}  // namespace live
