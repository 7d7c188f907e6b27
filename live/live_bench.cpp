#include "live/live_bench.h"

namespace live {

LiveBench::LiveBench(BenchOptions options)
    : pages_(io_),
      bench_(std::move(options.plan), std::move(options.settings), pages_),
      server_(io_, options.address, options.port, bench_, pages_) {}

void LiveBench::run() {
  const auto work = boost::asio::make_work_guard(io_);
  io_.run();
}

void LiveBench::stop() { io_.stop(); }

}  // namespace live
