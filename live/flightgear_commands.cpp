/*
 * Sends knob steps to FlightGear one HTTP request at a time, in the order given. adjust() posts a
 * step to the io_context's thread, where send_next() connects, writes and reads, and finished()
 * notes a change of outcome and starts the next. The queue and the two flags are touched on that
 * thread alone and need no lock; the notes cross to the caller under notes_mutex_.
 */
#include "live/flightgear_commands.h"

#include <chrono>
#include <memory>
#include <utility>

#include <boost/asio/post.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

namespace live {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

constexpr std::chrono::seconds answer_within{3};

// One request and its answer, alive until the answer is read.
struct Exchange {
  explicit Exchange(asio::io_context& io) : stream(io) {}
  beast::tcp_stream stream;
  http::request<http::string_body> request;
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
};

}  // namespace

std::string property_adjust_body(const std::string& property, double step) {
  // A step of 0.5 on /a/b gives
  // {"children":[{"name":"property","value":"/a/b"},{"name":"step","value":0.5}],"name":""}.
  const nlohmann::json arguments = {
      {"name", ""},
      {"children", {{{"name", "property"}, {"value", property}}, {{"name", "step"}, {"value", step}}}}};
  return arguments.dump();
}

// thread_ is the last member, so everything run() touches exists before it starts; the guard keeps
// run() from returning while idle.
FlightGearCommands::FlightGearCommands(asio::ip::tcp::endpoint flightgear)
    : work_(asio::make_work_guard(io_)), flightgear_(flightgear), thread_([this] { io_.run(); }) {}

FlightGearCommands::~FlightGearCommands() {
  work_.reset();
  // Abandons the request under way and the steps still waiting, so the join does not wait for
  // FlightGear.
  io_.stop();
  thread_.join();
}

void FlightGearCommands::adjust(const std::string& property, double step) {
  asio::post(io_, [this, command = Command{property, step}] {
    if (waiting_.size() >= most_waiting) return;
    waiting_.push_back(command);
    // An idle sender has to be started here; a busy one comes to this step through finished().
    if (!sending_) send_next();
  });
}

void FlightGearCommands::send_next() {
  if (waiting_.empty()) {
    sending_ = false;
    return;
  }
  sending_ = true;
  const Command command = waiting_.front();
  waiting_.pop_front();
  // Held by the handler of whichever operation is pending, so it goes once the last one has run.
  auto exchange = std::make_shared<Exchange>(io_);
  exchange->request = {http::verb::post, "/run.cgi?value=property-adjust", 11};
  exchange->request.set(http::field::host, flightgear_.address().to_string() + ":" + std::to_string(flightgear_.port()));
  exchange->request.set(http::field::content_type, "application/json");
  exchange->request.body() = property_adjust_body(command.property, command.step);
  exchange->request.prepare_payload();
  // Set once, so the three seconds cover connecting, writing and reading together.
  exchange->stream.expires_after(answer_within);
  const std::string what = command.property + " by " + nlohmann::json(command.step).dump();
  const auto read = [this, exchange, what](beast::error_code read_error, std::size_t) {
    if (read_error) return finished("FlightGear did not answer the step of " + what + ": " + read_error.message());
    if (exchange->response.result() != http::status::ok) {
      return finished("FlightGear refused the step of " + what + ": HTTP " +
                      std::to_string(exchange->response.result_int()));
    }
    finished("");
  };
  const auto write = [this, exchange, what, read](beast::error_code write_error, std::size_t) {
    if (write_error) return finished("FlightGear did not take the step of " + what + ": " + write_error.message());
    http::async_read(exchange->stream, exchange->buffer, exchange->response, read);
  };
  exchange->stream.async_connect(flightgear_, [this, exchange, what, write](beast::error_code connect_error) {
    if (connect_error) {
      return finished("cannot reach FlightGear's HTTP interface to step " + what + ": " + connect_error.message());
    }
    http::async_write(exchange->stream, exchange->request, write);
  });
}

void FlightGearCommands::finished(const std::string& failure) {
  // True only when the outcome changes: fail, fail, succeed, succeed leaves two notes, the first
  // failure and the recovery.
  if (failure.empty() == failing_) {
    const std::lock_guard lock(notes_mutex_);
    notes_.push_back(failure.empty() ? "FlightGear takes the knobs' commands again" : failure);
  }
  failing_ = !failure.empty();
  send_next();
}

std::vector<std::string> FlightGearCommands::take_notes() {
  const std::lock_guard lock(notes_mutex_);
  return std::exchange(notes_, {});
}

}  // namespace live
