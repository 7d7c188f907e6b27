// One HTTP request as the bench takes it, without the sockets: who sent it
// is checked (Host and Origin), then the API answers it. The server calls
// it for every request but a WebSocket's opening, and so does the fuzzer.
#pragma once

#include <functional>
#include <optional>

#include <boost/beast/http.hpp>

#include "live/bench.h"

namespace live {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpReply = boost::beast::http::response<boost::beast::http::string_body>;

// Request bodies larger than this are refused.
constexpr std::size_t most_body_bytes = 64 * 1024;

// A reply with the headers every reply of the bench carries.
HttpReply http_reply(unsigned status, const std::string& type, std::string body, unsigned version, bool keep_alive);
// A JSON refusal {"error": message}; the message may quote any bytes.
HttpReply refusal(unsigned status, const std::string& message, unsigned version, bool keep_alive);

// For a request to open a page's WebSocket: the refusal, or nothing when
// it may go ahead.
std::optional<HttpReply> refused_upgrade(const HttpRequest& request, unsigned short port);

// Answers a request through the API, or refuses it. `send` is called once
// with the whole reply, on the panel thread or the caller's; its body may
// still be made there (see ApiReply::body_later), so `send` is handed the
// work to finish it on its own thread.
using SendReply = std::function<void(std::function<HttpReply()> reply)>;
void handle(HttpRequest request, unsigned short port, Bench& bench, SendReply send);

}  // namespace live
