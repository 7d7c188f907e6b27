// The network side of the bench: an Asio loop for every network thread,
// each connection served on one of them in turn. A loop of its own for each
// thread wakes only the thread whose connection has work, where one loop
// shared by every thread passes each post from thread to thread: for a
// single page that cost a third of the bench's time in thread switches.
#pragma once

#include <cstddef>
#include <deque>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

namespace live {

class NetworkThreads {
 public:
  // A thread for every two cores, two at least: a thousand pages take more
  // than one thread's worth of writes, and the panel thread keeps a core.
  NetworkThreads();

  // The first loop: the one that accepts, and broadcasts to the pages.
  boost::asio::io_context& first() { return loops_.front(); }
  // The loop a new connection is served on; from the accepting thread.
  boost::asio::io_context& next();

  // Runs every loop, the first on the calling thread, until stop().
  void run();
  // From any thread.
  void stop();

 private:
  using Work = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;

  std::deque<boost::asio::io_context> loops_;
  std::deque<Work> work_;
  // One on each loop, made with it: a loop's reactor (its epoll and its
  // descriptors) comes with its first timer or socket, and made on a
  // connection it could fail for want of descriptors and lose the accept.
  std::deque<boost::asio::steady_timer> reactors_;
  std::size_t next_ = 0;
};

}  // namespace live
