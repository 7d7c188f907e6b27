// The bench's HTTP and WebSocket server (Boost.Beast on Asio): it answers
// requests through the API and sends every page on /ws the panel's picture
// parts and events as they come. Each connection has a strand of its own,
// so that any number of Asio threads can serve them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>

#include "live/bench.h"
#include "live/network_threads.h"

namespace live {

class PageSocket;
class IdleConnections;

// Sends the panel session's messages to every page on the WebSocket; the
// Outlet's calls come from the panel thread. Every page is sent the same
// buffers. A page that has just connected, or has fallen behind, waits for
// the whole picture: the panel thread takes it once a frame for all of them,
// and it is encoded on a thread of its own.
class Pages : public Outlet {
 public:
  explicit Pages(boost::asio::io_context& io) : broadcast_(boost::asio::make_strand(io)) {}
  void send_picture(std::shared_ptr<const std::string> message) override;
  void send_text(std::shared_ptr<const std::string> message) override;
  void send_new_panel_picture(std::shared_ptr<const std::string> message) override;
  bool whole_picture_wanted() override;
  void send_whole_picture(host::Image picture, std::uint64_t frame) override;

  // From the pages' strands.
  void join(const std::shared_ptr<PageSocket>& page);
  void leave(const std::shared_ptr<PageSocket>& page);
  // A page asks for the next whole picture; the number it is given is
  // that of its asking, which a whole picture taken after it covers.
  std::uint64_t ask_whole_picture() { return ++asked_; }
  // The pictures queued and held for each page, counted on its strand: not
  // from the bench's own threads, which it would wait for.
  std::vector<std::size_t> pictures_held();

 private:
  // Runs `deliver` for every page, in the order of the calls.
  template <typename Deliver>
  void to_every_page(Deliver deliver);

  boost::asio::strand<boost::asio::io_context::executor_type> broadcast_;
  std::mutex mutex_;
  std::set<std::shared_ptr<PageSocket>> pages_;
  // Panel thread only: the number of the last picture message.
  std::uint64_t sequence_ = 0;
  std::atomic<std::uint64_t> asked_{0};
  std::uint64_t taken_ = 0;  // panel thread only: the asking the last whole picture taken covers
  std::atomic<bool> encoding_{false};
  // Last, so that it stops, and its encoding ends, before the rest goes.
  boost::asio::thread_pool encoder_{1};
};

// The bench cannot listen where it was asked to; the message says why in
// the user's terms (the port taken, the address not this machine's) and
// what to do.
class ListenError : public std::runtime_error {
 public:
  explicit ListenError(const std::string& what) : std::runtime_error(what) {}
};

class Server {
 public:
  // Listens at once; throws ListenError when it cannot.
  Server(NetworkThreads& network, const std::string& address, unsigned short port, Bench& bench, Pages& pages);
  ~Server();
  unsigned short port() const { return port_; }
  std::string url() const;

 private:
  void accept();

  NetworkThreads& network_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer pause_;
  std::unique_ptr<IdleConnections> idle_;
  unsigned short port_;
  Bench& bench_;
  Pages& pages_;
};

}  // namespace live
