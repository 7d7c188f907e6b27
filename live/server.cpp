#include "live/server.h"

#include <future>
#include <iostream>
#include <list>
#include <optional>
#include <utility>
#include <vector>

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "live/page_queue.h"
#include "live/picture_update.h"
#include "live/received_text.h"
#include "live/request_handling.h"

namespace live {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// A page that reads nothing for this long has gone.
constexpr std::chrono::seconds idle_limit{30};
// The page sends only small control messages: a larger one is refused
// rather than buffered.
constexpr std::size_t most_page_message_bytes = 64 * 1024;
// A closing connection waits this long for the client to close its side.
constexpr std::chrono::seconds linger_limit{5};
// After a failed accept (no descriptors left, say) the next waits this long,
// rather than fail again at once, over and over.
constexpr std::chrono::milliseconds accept_pause{50};

// "127.0.0.1:8080", "[::1]:8080". Appended piece by piece: GCC 12 at -O3
// misreads "[" + text + "]" as an overlapping copy and warns.
std::string address_text(const asio::ip::address& address, unsigned short port) {
  std::string text;
  if (address.is_v6()) {
    text.append("[").append(address.to_string()).append("]");
  } else {
    text.append(address.to_string());
  }
  return text.append(":").append(std::to_string(port));
}

tcp::acceptor listening(asio::io_context& io, const std::string& address_name, unsigned short port) {
  const asio::ip::address address = asio::ip::make_address(address_name);
  const std::string where = address_text(address, port);
  try {
    return tcp::acceptor(io, {address, port});
  } catch (const boost::system::system_error& failed) {
    const boost::system::error_code error = failed.code();
    const std::string cannot = "cannot serve on " + where + ": ";
    const std::string other_port = "name another port with --port N (0 picks a free one)";
    if (error == asio::error::address_in_use) throw ListenError(cannot + "another program serves there already; " + other_port);
    if (error == boost::system::errc::address_not_available) {
      throw ListenError(cannot + "this machine has no address " + address.to_string() +
                        "; --listen takes one of its own (127.0.0.1, the default, serves this machine only; 0.0.0.0 "
                        "every network it is on)");
    }
    if (error == asio::error::access_denied) {
      throw ListenError(cannot + "ports below 1024 need privileges this user lacks; " + other_port);
    }
    throw ListenError(cannot + error.message());
  }
}

}  // namespace

// One page's WebSocket: the messages its queue takes go out in order, one
// write at a time, each the buffer every page is sent; what the page sends is
// read only to see it close. Everything here runs on the page's strand.
class PageSocket : public std::enable_shared_from_this<PageSocket> {
 public:
  PageSocket(tcp::socket socket, Bench& bench, Pages& pages)
      : socket_(std::move(socket)),
        bench_(bench),
        pages_(pages),
        queue_([&pages] { return pages.ask_whole_picture(); }) {}

  void start(http::request<http::string_body> upgrade) {
    socket_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    socket_.read_message_max(most_page_message_bytes);
    socket_.async_accept(upgrade, [self = shared_from_this()](beast::error_code error) {
      if (!error) self->opened();
    });
  }

  asio::any_io_executor executor() { return socket_.get_executor(); }

  void deliver_text(std::shared_ptr<const std::string> text) { follow(queue_.text(std::move(text))); }
  void deliver_part(std::shared_ptr<const std::string> part, std::uint64_t sequence) {
    follow(queue_.part(std::move(part), sequence));
  }
  void deliver_whole(std::shared_ptr<const std::string> whole, std::uint64_t sequence, std::uint64_t covers,
                     bool for_all) {
    follow(queue_.whole(std::move(whole), sequence, covers, for_all));
  }
  std::size_t pictures_held() const { return queue_.pictures(); }

 private:
  void opened() {
    pages_.join(shared_from_this());
    read();
    // The greeting comes from the panel thread, the whole picture after it.
    bench_.post([self = shared_from_this()](PanelSession& session) {
      asio::post(self->executor(), [self, hello = session.greeting()] { self->follow(self->queue_.greet(hello)); });
    });
  }

  void follow(PageQueue::Next next) {
    if (next == PageQueue::Next::write_front) write_front();
    if (next == PageQueue::Next::close) close();
  }

  void read() {
    socket_.async_read(incoming_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->pages_.leave(self);
      self->incoming_.consume(self->incoming_.size());
      self->read();
    });
  }

  void write_front() {
    socket_.binary(queue_.front().picture);
    socket_.async_write(asio::buffer(*queue_.front().bytes),
                        [self = shared_from_this()](beast::error_code error, std::size_t) {
                          if (error) return self->pages_.leave(self);
                          if (self->queue_.written()) self->write_front();
                        });
  }

  void close() {
    pages_.leave(shared_from_this());
    beast::error_code ignored;
    beast::get_lowest_layer(socket_).socket().close(ignored);
  }

  websocket::stream<beast::tcp_stream> socket_;
  Bench& bench_;
  Pages& pages_;
  beast::flat_buffer incoming_;
  PageQueue queue_;
};

class HttpConnection;

// The HTTP connections waiting for their next request, oldest first: when
// the descriptors run out, the oldest of them is closed to make room.
// From any connection's strand.
class IdleConnections {
 public:
  using Place = std::list<std::weak_ptr<HttpConnection>>::iterator;
  void add(const std::shared_ptr<HttpConnection>& connection);
  void remove(HttpConnection& connection);
  // Closes the connection that has waited longest, on its strand; false
  // when none waits.
  bool close_oldest();

 private:
  std::mutex mutex_;
  std::list<std::weak_ptr<HttpConnection>> waiting_;
};

// One HTTP connection: requests one after another, each answered through the
// API, or handed over to a PageSocket when it asks for the WebSocket.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  HttpConnection(tcp::socket socket, unsigned short port, Bench& bench, Pages& pages, IdleConnections& idle)
      : stream_(std::move(socket)), port_(port), bench_(bench), pages_(pages), idle_(idle) {}

  void read() {
    parser_.emplace();
    parser_->body_limit(most_body_bytes);
    stream_.expires_after(idle_limit);
    idle_.add(shared_from_this());
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) { self->received(error); });
  }

  // Closed while it waits for a request; it has left the idle list.
  void close_idle() {
    beast::error_code ignored;
    stream_.socket().close(ignored);
  }

 private:
  void received(beast::error_code error) {
    idle_.remove(*this);
    if (error == http::error::body_limit) {
      return send(refusal(413, "the body is larger than " + std::to_string(most_body_bytes) + " bytes", 11, false));
    }
    if (error) {
      // What the parser refused gets its answer; a client that went, timed
      // out or closed mid-request has nobody left to answer.
      const bool malformed = error.category() == make_error_code(http::error::bad_target).category() &&
                             error != http::error::end_of_stream && error != http::error::partial_message;
      if (malformed) send(refusal(400, "a malformed request: " + error.message(), 11, false));
      return;
    }
    // Nothing a client sends may stop the server: whatever a request makes
    // throw ends in a refusal, and its connection closes.
    try {
      take(parser_->release());
    } catch (const std::exception& failure) {
      send(refusal(500, failure.what(), 11, false));
    }
  }

  void take(http::request<http::string_body> request) {
    if (websocket::is_upgrade(request)) {
      if (std::optional<HttpReply> refused = refused_upgrade(request, port_)) return send(std::move(*refused));
      stream_.expires_never();
      return std::make_shared<PageSocket>(stream_.release_socket(), bench_, pages_)->start(std::move(request));
    }
    handle(std::move(request), port_, bench_, [self = shared_from_this()](std::function<HttpReply()> reply) {
      asio::post(self->stream_.get_executor(), [self, reply = std::move(reply)] { self->send(reply()); });
    });
  }

  void send(HttpReply reply) {
    auto message = std::make_shared<HttpReply>(std::move(reply));
    http::async_write(stream_, *message, [self = shared_from_this(), message](beast::error_code error, std::size_t) {
      if (error) return;
      if (!message->keep_alive()) return self->linger();
      self->read();
    });
  }

  // The last reply has gone: the connection closes for sending, and what the
  // client still sends (the rest of a refused body) is read and dropped
  // until it closes too. Closed with that unread, the connection would be
  // reset, and the reset can overtake the reply.
  void linger() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(linger_limit);
    drain();
  }
  void drain() {
    buffer_.clear();
    stream_.async_read_some(buffer_.prepare(16 * 1024), [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (!error) self->drain();
    });
  }

  beast::tcp_stream stream_;
  unsigned short port_;
  Bench& bench_;
  Pages& pages_;
  IdleConnections& idle_;
  friend class IdleConnections;
  std::optional<IdleConnections::Place> waiting_;  // under the idle connections' lock
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
};

void IdleConnections::add(const std::shared_ptr<HttpConnection>& connection) {
  const std::lock_guard lock(mutex_);
  connection->waiting_ = waiting_.insert(waiting_.end(), connection);
}

void IdleConnections::remove(HttpConnection& connection) {
  const std::lock_guard lock(mutex_);
  if (connection.waiting_) waiting_.erase(*std::exchange(connection.waiting_, std::nullopt));
}

bool IdleConnections::close_oldest() {
  const std::lock_guard lock(mutex_);
  while (!waiting_.empty()) {
    const std::shared_ptr<HttpConnection> oldest = waiting_.front().lock();
    waiting_.pop_front();
    if (oldest) {
      oldest->waiting_.reset();
      asio::post(oldest->stream_.get_executor(), [oldest] { oldest->close_idle(); });
      return true;
    }
  }
  return false;
}

void Pages::join(const std::shared_ptr<PageSocket>& page) {
  const std::lock_guard lock(mutex_);
  pages_.insert(page);
}

void Pages::leave(const std::shared_ptr<PageSocket>& page) {
  const std::lock_guard lock(mutex_);
  pages_.erase(page);
}

std::vector<std::size_t> Pages::pictures_held() {
  std::vector<std::shared_ptr<PageSocket>> pages;
  {
    const std::lock_guard lock(mutex_);
    pages.assign(pages_.begin(), pages_.end());
  }
  std::vector<std::size_t> held;
  for (const auto& page : pages) {
    std::promise<std::size_t> counted;
    asio::post(page->executor(), [&counted, &page] { counted.set_value(page->pictures_held()); });
    held.push_back(counted.get_future().get());
  }
  return held;
}

template <typename Deliver>
void Pages::to_every_page(Deliver deliver) {
  // One strand takes the calls in order and hands each page its own, on the
  // page's strand, so that every page sees them in that order.
  asio::post(broadcast_, [this, deliver = std::move(deliver)] {
    std::vector<std::shared_ptr<PageSocket>> pages;
    {
      const std::lock_guard lock(mutex_);
      pages.assign(pages_.begin(), pages_.end());
    }
    for (const auto& page : pages) asio::post(page->executor(), [page, deliver] { deliver(*page); });
  });
}

void Pages::send_picture(std::shared_ptr<const std::string> message) {
  to_every_page([message = std::move(message), sequence = ++sequence_](PageSocket& page) {
    page.deliver_part(message, sequence);
  });
}

void Pages::send_text(std::shared_ptr<const std::string> message) {
  to_every_page([message = std::move(message)](PageSocket& page) { page.deliver_text(message); });
}

void Pages::send_new_panel_picture(std::shared_ptr<const std::string> message) {
  to_every_page([message = std::move(message), sequence = ++sequence_](PageSocket& page) {
    page.deliver_whole(message, sequence, 0, true);
  });
}

// While one whole picture is being encoded, those who ask wait for the
// next: the panel thread takes one a frame at most, and only one at a time
// is encoded.
bool Pages::whole_picture_wanted() { return asked_ > taken_ && !encoding_; }

void Pages::send_whole_picture(host::Image picture, std::uint64_t frame) {
  taken_ = asked_;
  encoding_ = true;
  asio::post(encoder_, [this, picture = std::move(picture), frame, sequence = sequence_, covers = taken_] {
    try {
      auto whole = std::make_shared<const std::string>(
          picture_update(picture, {{0, 0, picture.width, picture.height}}, frame, true));
      to_every_page([whole, sequence, covers](PageSocket& page) { page.deliver_whole(whole, sequence, covers, false); });
    } catch (const std::exception& error) {
      // Those who wait ask again with the next part.
      std::cerr << "gauge_bench: the whole picture could not be encoded: " << error.what() << std::endl;
    }
    encoding_ = false;
  });
}

Server::Server(NetworkThreads& network, const std::string& address, unsigned short port, Bench& bench, Pages& pages)
    : network_(network),
      acceptor_(listening(network.first(), address, port)),
      pause_(network.first()),
      idle_(std::make_unique<IdleConnections>()),
      port_(acceptor_.local_endpoint().port()),
      bench_(bench),
      pages_(pages) {
  accept();
}

std::string Server::url() const {
  return std::string("http://").append(address_text(acceptor_.local_endpoint().address(), port_)).append("/");
}

Server::~Server() = default;

void Server::accept() {
  // Each connection on a strand of its own, the connections taking the
  // network threads in turn.
  acceptor_.async_accept(asio::make_strand(network_.next()), [this](beast::error_code error, tcp::socket socket) {
    if (error == asio::error::operation_aborted) return;
    if (!error) {
      std::make_shared<HttpConnection>(std::move(socket), port_, bench_, pages_, *idle_)->read();
      return accept();
    }
    // Out of descriptors: a connection that only waits gives its up, and
    // the next accept waits a little, so that the thread does not spin on
    // the same failure.
    if (error == asio::error::no_descriptors || error == boost::system::errc::too_many_files_open_in_system) {
      idle_->close_oldest();
    }
    pause_.expires_after(accept_pause);
    pause_.async_wait([this](beast::error_code waited) {
      if (waited != asio::error::operation_aborted) accept();
    });
  });
}

}  // namespace live
