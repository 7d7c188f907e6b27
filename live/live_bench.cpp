#include "live/live_bench.h"

#include <algorithm>
#include <iostream>
#include <thread>
#include <vector>

namespace live {

LiveBench::LiveBench(BenchOptions options)
    : pages_(io_),
      bench_(std::move(options.plan), std::move(options.settings), pages_, std::move(options.panel_file)),
      server_(io_, options.address, options.port, bench_, pages_) {}

namespace {

// A thread for every two cores, two at least: a thousand pages take more
// than one thread's worth of writes, and the panel thread keeps a core.
unsigned network_threads() { return std::clamp(std::thread::hardware_concurrency() / 2, 2u, 8u); }

}  // namespace

void LiveBench::run() {
  const auto work = boost::asio::make_work_guard(io_);
  std::vector<std::thread> others;
  for (unsigned i = 1; i < network_threads(); ++i) others.emplace_back([this] { serve(); });
  serve();
  for (std::thread& thread : others) thread.join();
}

void LiveBench::serve() {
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
