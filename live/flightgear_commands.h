// The knobs' commands to FlightGear's HTTP interface, one request each, in
// order, on a thread of its own: POST /run.cgi?value=property-adjust with
// the property and the step. A command that fails is said in the log (the
// first of a run of failures, then again once FlightGear answers).
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "host/flightgear/flightgear_system.h"

namespace live {

// The request's body: FlightGear's JSON form of a property tree, whose
// children are the command's arguments.
std::string property_adjust_body(const std::string& property, double step);

class FlightGearCommands : public host::flightgear::Commands {
 public:
  // Commands waiting beyond this many are dropped: nobody turns a knob
  // that fast, and a FlightGear that answers nothing must not grow a queue.
  static constexpr std::size_t most_waiting = 64;

  FlightGearCommands(boost::asio::ip::tcp::endpoint flightgear);
  ~FlightGearCommands() override;
  FlightGearCommands(const FlightGearCommands&) = delete;
  FlightGearCommands& operator=(const FlightGearCommands&) = delete;

  // From the panel thread.
  void adjust(const std::string& property, double step) override;
  std::vector<std::string> take_notes() override;

 private:
  struct Command {
    std::string property;
    double step;
  };
  void send_next();
  void finished(const std::string& failure);

  boost::asio::io_context io_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  boost::asio::ip::tcp::endpoint flightgear_;
  std::deque<Command> waiting_;  // on the commands' thread only
  bool sending_ = false;
  bool failing_ = false;
  std::mutex notes_mutex_;
  std::vector<std::string> notes_;
  std::thread thread_;
};

}  // namespace live
