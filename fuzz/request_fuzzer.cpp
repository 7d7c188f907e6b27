// libFuzzer target for the live bench's request handling: each input is the
// bytes of one HTTP request as a client sends it, parsed as the server
// parses it and answered through the same checks and API, by a bench whose
// panel thread runs the build's whole panel. No socket is opened.
#include <dlfcn.h>

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdint>
#include <future>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "live/request_handling.h"
#include "panel_plan/panel_modules.h"
#include "panel_plan/planned_panel.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;

// The port the seeds' Host headers name.
constexpr unsigned short port = 8080;

struct NoPages : live::Outlet {
  void send_picture(std::shared_ptr<const std::string>) override {}
  void send_text(std::shared_ptr<const std::string>) override {}
};

// A reset or a recording builds the panel again, unloading and loading its
// modules; an unloaded module would take its coverage counters with it while
// the fuzzer still counts them. Each module is kept loaded once more, for
// the whole run.
void keep_modules_loaded(const tools::PanelPlan& plan) {
  for (const tools::PlannedGauge& gauge : plan.gauges) {
    const std::string path = tools::module_path(gauge.module);
    if (dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) == nullptr) throw std::runtime_error(dlerror());
  }
}

tools::PanelPlan whole_panel() {
  tools::PanelPlan plan = tools::row_plan({});
  keep_modules_loaded(plan);
  return plan;
}

live::Bench& bench() {
  // Stopped at exit, before what its thread uses is destroyed.
  static NoPages pages;
  static live::Bench bench(whole_panel(), {}, pages);
  return bench;
}

void check(const live::HttpReply& reply) {
  if (reply.result_int() < 200 || reply.result_int() > 599) throw std::logic_error("a reply with no status");
  if (reply[http::field::content_type] == "application/json") {
    // Throws, and so fails, for a reply that is not JSON.
    static_cast<void>(nlohmann::json::parse(reply.body()));
  }
}

// A step of many frames costs time, not coverage: a frame is a frame.
bool many_steps(const live::HttpRequest& request) {
  if (request.target() != "/api/control") return false;
  const nlohmann::json body = nlohmann::json::parse(request.body(), nullptr, false);
  return body.is_object() && body.contains("step") && body["step"].is_number() && body["step"] > 50;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  http::request_parser<http::string_body> parser;
  parser.body_limit(live::most_body_bytes);
  parser.eager(true);
  beast::error_code error;
  parser.put(boost::asio::buffer(data, size), error);
  if (!error && !parser.is_done()) parser.put_eof(error);
  if (error || !parser.is_done()) return 0;
  live::HttpRequest request = parser.release();
  if (many_steps(request)) return 0;
  if (beast::websocket::is_upgrade(request)) {
    if (const std::optional<live::HttpReply> refused = live::refused_upgrade(request, port)) check(*refused);
    return 0;
  }
  std::promise<live::HttpReply> replied;
  live::handle(std::move(request), port, bench(),
               [&replied](std::function<live::HttpReply()> reply) { replied.set_value(reply()); });
  check(replied.get_future().get());
  return 0;
}
