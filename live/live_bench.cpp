#include "live/live_bench.h"

#include <iostream>

namespace live {

LiveBench::LiveBench(BenchOptions options)
    : pages_(io_),
      bench_(std::move(options.plan), std::move(options.settings), pages_, std::move(options.panel_file)),
      server_(io_, options.address, options.port, bench_, pages_) {}

void LiveBench::run() {
  const auto work = boost::asio::make_work_guard(io_);
  // The handlers catch what a request makes throw; should anything still
  // escape one, that connection is lost, not the server.
  for (;;) {
    try {
      io_.run();
      return;
    } catch (const std::exception& error) {
      std::cerr << "gauge_bench: a connection failed: " << error.what() << std::endl;
    }
  }
}

void LiveBench::stop() { io_.stop(); }

}  // namespace live
