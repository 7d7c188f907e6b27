// Requests a hostile or broken client sends the live bench, each with the
// answer it must get, and a raw client that sends them byte for byte. The
// same table runs against the Linux bench and the Windows one under wine.
#pragma once

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace support {

struct RawReply {
  unsigned status = 0;  // 0: the connection closed with no answer
  std::string body;
  boost::beast::http::fields headers;
};

// Sends the bytes as they are, "{HOST}" replaced by the bench's own address,
// and reads one reply.
inline RawReply send_raw(unsigned short port, std::string raw) {
  namespace beast = boost::beast;
  namespace http = beast::http;
  const std::string host = "127.0.0.1:" + std::to_string(port);
  for (std::size_t at = raw.find("{HOST}"); at != std::string::npos; at = raw.find("{HOST}")) {
    raw.replace(at, 6, host);
  }
  boost::asio::io_context io;
  beast::tcp_stream stream(io);
  stream.expires_after(std::chrono::seconds(20));
  stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
  beast::error_code error;
  boost::asio::write(stream.socket(), boost::asio::buffer(raw), error);
  if (error) return {};
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> reply;
  reply.body_limit(64 * 1024 * 1024);
  http::read(stream, buffer, reply, error);
  if (error) return {};
  return {reply.get().result_int(), reply.get().body(), reply.get().base()};
}

inline std::string post_raw(const std::string& target, const std::string& body) {
  return "POST " + target + " HTTP/1.1\r\nHost: {HOST}\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

inline std::string get_raw(const std::string& target, const std::string& host = "{HOST}") {
  return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
}

struct HostileRequest {
  std::string what;
  std::string raw;
  unsigned status;  // the answer it must get
};

inline std::string nested(int depth) { return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']'); }

inline std::vector<HostileRequest> hostile_requests() {
  const std::vector<std::string> posts = {"/api/click", "/api/variables", "/api/control", "/api/record"};
  std::vector<HostileRequest> table;
  // Each body, to every endpoint that takes one.
  const std::pair<std::string, std::string> bodies[] = {
      {"a number beyond a double", R"({"x": 1e999, "y": 1})"},
      {"a negative number beyond a double", R"({"x": -1e999, "y": 1})"},
      {"a number just beyond a double", R"({"heading": 1.8e308})"},
      {"an array holding a number beyond a double", "[1e999]"},
      {"a byte that is not UTF-8", "\xff"},
      {"a Latin-1 letter in a string", "{\"heading\": \"\xe9\"}"},
      {"an array 9,000 deep", nested(9000)},
      {"a click with a member 6,000 deep", R"({"x": 1, "y": 1, "extra": )" + nested(6000) + "}"},
      {"an object 65 deep", std::string(65, '[') + "{}" + std::string(65, ']')},
      {"malformed JSON", "{\"x\": "},
      {"no body", ""},
  };
  for (const auto& [what, body] : bodies) {
    for (const std::string& target : posts) table.push_back({what + " to " + target, post_raw(target, body), 400});
  }
  const HostileRequest singles[] = {
      {"a path that is not UTF-8", get_raw("/\xff"), 404},
      {"a control character in the path", get_raw("/\x01"), 400},
      {"a header line without a colon", "GET / HTTP/1.1\r\nHost: {HOST}\r\nno colon here\r\n\r\n", 400},
      {"an API path cut inside a character", get_raw("/api/\xc3"), 404},
      {"a sound number beyond any size", get_raw("/api/sounds/99999999999999999999999"), 404},
      {"a log query of text", get_raw("/api/log?after=\xff"), 400},
      {"a button of the wrong type", post_raw("/api/click", R"({"x": 1, "y": 1, "button": 5})"), 400},
      {"a button of no kind", post_raw("/api/click", R"({"x": 1, "y": 1, "button": "middle"})"), 400},
      {"a click at x = 2^64 - 1", post_raw("/api/click", R"({"x": 18446744073709551615, "y": 1})"), 400},
      {"a click at the least int64", post_raw("/api/click", R"({"x": -9223372036854775808, "y": 1})"), 400},
      {"an IRS unit past int32", post_raw("/api/variables", R"({"irs_selected_unit": 2147483648})"), 400},
      {"an IRS word past int32, then a good value",
       post_raw("/api/variables", R"({"irs1_mode": 2147483648, "heading": 90})"), 400},
      {"a clock flag of a fraction", post_raw("/api/variables", R"({"et_running": 0.5})"), 400},
      {"a step beyond the most", post_raw("/api/control", R"({"step": 1e300})"), 400},
      {"a Host with a zone id", get_raw("/api/panel", "[::1%evil.com]:80"), 421},
      {"a Host without its port", get_raw("/api/panel", "127.0.0.1"), 421},
      {"a Host of another name", get_raw("/api/panel", "evil.example:80"), 421},
      {"an unknown method", "BREW /api/panel HTTP/1.1\r\nHost: {HOST}\r\nConnection: close\r\n\r\n", 405},
      {"a body past 64 KiB",
       post_raw("/api/variables", "{\"heading\": \"" + std::string(70 * 1024, 'a') + "\"}"), 413},
  };
  table.insert(table.end(), std::begin(singles), std::end(singles));
  return table;
}

// Every request of the table gets its answer, in JSON that names what was
// wrong, and the bench answers a plain request after each.
inline void expect_hostile_requests_answered(unsigned short port, const std::function<bool()>& running) {
  for (const HostileRequest& request : hostile_requests()) {
    SCOPED_TRACE(request.what);
    const RawReply reply = send_raw(port, request.raw);
    EXPECT_EQ(reply.status, request.status) << reply.body;
    if (reply.status != 0) {
      EXPECT_NO_THROW(EXPECT_TRUE(nlohmann::json::parse(reply.body).contains("error")) << reply.body) << reply.body;
    }
    ASSERT_TRUE(running()) << "the bench ended";
    ASSERT_EQ(send_raw(port, get_raw("/api/panel")).status, 200u) << "the bench stopped answering";
  }
  // A refused setting leaves the panel as it was, and the next is taken.
  EXPECT_EQ(send_raw(port, post_raw("/api/variables", R"({"heading": 90})")).status, 200u);
}

}  // namespace support
