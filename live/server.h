// The bench's HTTP and WebSocket server (Boost.Beast on Asio): it answers
// requests through the API and sends every page on /ws the panel's picture
// parts and events as they come. One Asio thread runs it all.
#pragma once

#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "live/bench.h"

namespace live {

class PageSocket;
class IdleConnections;

// Sends the panel session's messages to every page on the WebSocket; safe
// to call from the panel thread.
class Pages : public Outlet {
 public:
  explicit Pages(boost::asio::io_context& io) : io_(io) {}
  void send_picture(std::shared_ptr<const std::string> message) override;
  void send_text(std::shared_ptr<const std::string> message) override;

  // On the Asio thread only.
  void join(const std::shared_ptr<PageSocket>& page) { pages_.insert(page); }
  void leave(const std::shared_ptr<PageSocket>& page) { pages_.erase(page); }

 private:
  void send(std::shared_ptr<const std::string> message, bool binary);
  boost::asio::io_context& io_;
  std::set<std::shared_ptr<PageSocket>> pages_;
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
  Server(boost::asio::io_context& io, const std::string& address, unsigned short port, Bench& bench, Pages& pages);
  ~Server();
  unsigned short port() const { return port_; }
  std::string url() const;

 private:
  void accept();

  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer pause_;
  std::unique_ptr<IdleConnections> idle_;
  unsigned short port_;
  Bench& bench_;
  Pages& pages_;
};

}  // namespace live
