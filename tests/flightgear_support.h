// What the FlightGear tests share: HTTP requests (to a bench, or to
// FlightGear's own interface), free loopback ports, and datagrams sent from
// a loopback address of the test's choice.
#pragma once

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>
#include <string>

namespace support {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

struct HttpReply {
  unsigned status = 0;
  std::string body;
  nlohmann::json parsed() const { return nlohmann::json::parse(body); }
};

// One request to 127.0.0.1:PORT; a status of 0 when nothing answered.
inline HttpReply http_request(unsigned short port, http::verb verb, const std::string& target,
                              const std::string& body = "") {
  asio::io_context io;
  beast::tcp_stream stream(io);
  stream.expires_after(std::chrono::seconds(10));
  beast::error_code error;
  stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), error);
  if (error) return {};
  http::request<http::string_body> message{verb, target, 11};
  message.set(http::field::host, "127.0.0.1:" + std::to_string(port));
  if (verb == http::verb::post) message.set(http::field::content_type, "application/json");
  message.body() = body;
  message.prepare_payload();
  http::write(stream, message, error);
  if (error) return {};
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> reply;
  reply.body_limit(16 * 1024 * 1024);
  http::read(stream, buffer, reply, error);
  if (error && error != http::error::end_of_stream) return {};
  return {reply.get().result_int(), reply.get().body()};
}

// A port nobody listens on now (the system's pick for port 0).
inline unsigned short free_udp_port() {
  asio::io_context io;
  asio::ip::udp::socket socket(io, {asio::ip::make_address("127.0.0.1"), 0});
  return socket.local_endpoint().port();
}
inline unsigned short free_tcp_port() {
  asio::io_context io;
  asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
  return acceptor.local_endpoint().port();
}

// Datagrams from one loopback address (127.0.0.1, or 127.0.0.2 to play a
// stranger) to a port of this machine.
class DatagramSender {
 public:
  explicit DatagramSender(const std::string& from = "127.0.0.1")
      : socket_(io_, {asio::ip::make_address(from), 0}) {}
  void send(unsigned short port, const std::string& datagram) {
    socket_.send_to(asio::buffer(datagram), {asio::ip::make_address("127.0.0.1"), port});
  }

 private:
  asio::io_context io_;
  asio::ip::udp::socket socket_;
};

}  // namespace support
