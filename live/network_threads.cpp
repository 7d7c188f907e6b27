#include "live/network_threads.h"

#include <algorithm>
#include <iostream>
#include <thread>
#include <vector>

namespace live {
namespace {

// Runs the loop until it is stopped. The handlers catch what a request makes
// throw; should anything still escape one, that connection is lost, not the
// server.
void serve(boost::asio::io_context& loop) {
  for (;;) {
    try {
      loop.run();
      return;
    } catch (const std::exception& error) {
      std::cerr << "gauge_bench: a connection failed: " << error.what() << std::endl;
    }
  }
}

}  // namespace

NetworkThreads::NetworkThreads() {
  const unsigned count = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 8u);
  for (unsigned i = 0; i < count; ++i) {
    // One thread runs each loop: Asio may leave out its locking.
    loops_.emplace_back(1);
    work_.emplace_back(loops_.back().get_executor());
    reactors_.emplace_back(loops_.back());
  }
}

boost::asio::io_context& NetworkThreads::next() {
  boost::asio::io_context& loop = loops_[next_];
  next_ = (next_ + 1) % loops_.size();
  return loop;
}

void NetworkThreads::run() {
  std::vector<std::thread> others;
  for (std::size_t i = 1; i < loops_.size(); ++i) others.emplace_back([this, i] { serve(loops_[i]); });
  serve(loops_.front());
  for (std::thread& thread : others) thread.join();
}

void NetworkThreads::stop() {
  for (boost::asio::io_context& loop : loops_) loop.stop();
}

}  // namespace live
