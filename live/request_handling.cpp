#include "live/request_handling.h"

#include <nlohmann/json.hpp>

#include "live/api.h"
#include "live/origin.h"
#include "live/received_text.h"

namespace live {

namespace http = boost::beast::http;

HttpReply http_reply(unsigned status, const std::string& type, std::string body, unsigned version, bool keep_alive) {
  HttpReply reply{http::status(status), version};
  reply.set(http::field::server, "gauge_bench");
  reply.set(http::field::content_type, type);
  reply.set(http::field::cache_control, "no-store");
  reply.set("X-Content-Type-Options", "nosniff");
  // No page of another site may show the bench in a frame and steer the
  // user's clicks onto its knobs.
  reply.set("Content-Security-Policy", "frame-ancestors 'self'");
  reply.set("X-Frame-Options", "SAMEORIGIN");
  reply.keep_alive(keep_alive);
  reply.body() = std::move(body);
  // Sets Content-Length from the body, so the body must be in place first.
  reply.prepare_payload();
  return reply;
}

HttpReply refusal(unsigned status, const std::string& message, unsigned version, bool keep_alive) {
  return http_reply(status, "application/json", json_text({{"error", printable(message)}}), version, keep_alive);
}

namespace {

constexpr const char* foreign_page = "a page of another site cannot drive the bench";

// Who sent the request: refused unless it names the bench by its own
// address and, where it may act, comes from the bench's own page (or from no
// page); `acts` says whether it may.
std::optional<HttpReply> refused_sender(const HttpRequest& request, unsigned short port, bool acts) {
  const std::string_view host = request[http::field::host];
  if (!trusted_host(host, port)) {
    return refusal(421, "the bench answers only to its own address", request.version(), false);
  }
  if (acts && !own_origin(request[http::field::origin], host, port)) {
    return refusal(403, foreign_page, request.version(), false);
  }
  return std::nullopt;
}

}  // namespace

std::optional<HttpReply> refused_upgrade(const HttpRequest& request, unsigned short port) {
  if (std::optional<HttpReply> refused = refused_sender(request, port, true)) return refused;
  if (request.target() != "/ws") {
    return refusal(403, foreign_page, request.version(), false);
  }
  return std::nullopt;
}

void handle(HttpRequest request, unsigned short port, Bench& bench, SendReply send) {
  const unsigned version = request.version();
  const bool keep_alive = request.keep_alive();
  if (std::optional<HttpReply> refused = refused_sender(request, port, request.method() != http::verb::get)) {
    return send([reply = std::move(*refused)]() mutable { return std::move(reply); });
  }
  answer(bench, {std::string(request.method_string()), std::string(request.target()), std::move(request.body())},
         [send = std::move(send), version, keep_alive](ApiReply reply) {
           send([reply = std::move(reply), version, keep_alive]() mutable {
             try {
               finish(reply);
             } catch (const std::exception& error) {
               return refusal(500, error.what(), version, keep_alive);
             }
             return http_reply(reply.status, reply.content_type, std::move(reply.body), version, keep_alive);
           });
         });
}

}  // namespace live
