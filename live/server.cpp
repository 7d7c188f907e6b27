#include "live/server.h"

#include <deque>
#include <list>
#include <optional>

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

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
// Messages a page may fall behind by before it is dropped; it reconnects and
// starts again from a whole picture.
constexpr std::size_t most_queued = 256;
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

// One page's WebSocket: the panel's messages go out in order, one write at a
// time; what the page sends is read only to see it close.
class PageSocket : public std::enable_shared_from_this<PageSocket> {
 public:
  PageSocket(tcp::socket socket, Bench& bench, Pages& pages)
      : socket_(std::move(socket)), bench_(bench), pages_(pages) {}

  void start(http::request<http::string_body> upgrade) {
    socket_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    socket_.read_message_max(most_page_message_bytes);
    socket_.async_accept(upgrade, [self = shared_from_this()](beast::error_code error) {
      if (!error) self->opened();
    });
  }

  // Until the whole picture has gone out, parts of it would land on nothing.
  void deliver(std::shared_ptr<const std::string> message, bool binary, bool starting = false) {
    if (!started_ && !starting) return;
    if (queue_.size() >= most_queued) return close();
    queue_.push_back({std::move(message), binary});
    if (queue_.size() == 1) write_next();
  }

 private:
  struct Message {
    std::shared_ptr<const std::string> text;
    bool binary;
  };

  void opened() {
    pages_.join(shared_from_this());
    read();
    // The greeting and the whole picture come from the panel thread, in
    // order with the parts that follow them.
    bench_.post([self = shared_from_this()](PanelSession& session) {
      auto hello = std::make_shared<const std::string>(json_text({{"type", "hello"},
                                                                  {"panel", session.description()},
                                                                  {"control", session.controls_json()},
                                                                  {"recording", session.recording_json()}}));
      auto picture = std::make_shared<const std::string>(session.full_picture());
      asio::post(self->socket_.get_executor(), [self, hello, picture] {
        self->deliver(hello, false, true);
        self->deliver(picture, true, true);
        self->started_ = true;
      });
    });
  }

  void read() {
    socket_.async_read(incoming_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->pages_.leave(self);
      self->incoming_.consume(self->incoming_.size());
      self->read();
    });
  }

  void write_next() {
    socket_.binary(queue_.front().binary);
    socket_.async_write(asio::buffer(*queue_.front().text),
                        [self = shared_from_this()](beast::error_code error, std::size_t) {
                          if (error) return self->pages_.leave(self);
                          self->queue_.pop_front();
                          if (!self->queue_.empty()) self->write_next();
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
  std::deque<Message> queue_;
  bool started_ = false;
};

class HttpConnection;

// The HTTP connections waiting for their next request, oldest first: when
// the descriptors run out, the oldest of them is closed to make room.
class IdleConnections {
 public:
  using Place = std::list<std::weak_ptr<HttpConnection>>::iterator;
  Place add(std::weak_ptr<HttpConnection> connection) { return waiting_.insert(waiting_.end(), std::move(connection)); }
  void remove(Place place) { waiting_.erase(place); }
  // Closes the connection that has waited longest; false when none waits.
  bool close_oldest();

 private:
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
    waiting_ = idle_.add(weak_from_this());
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) { self->received(error); });
  }

  // Closed while it waits for a request; it has left the idle list.
  void close_idle() {
    waiting_.reset();
    beast::error_code ignored;
    stream_.socket().close(ignored);
  }

 private:
  void received(beast::error_code error) {
    if (waiting_) idle_.remove(*std::exchange(waiting_, std::nullopt));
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
  std::optional<IdleConnections::Place> waiting_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
};

bool IdleConnections::close_oldest() {
  while (!waiting_.empty()) {
    const std::shared_ptr<HttpConnection> oldest = waiting_.front().lock();
    waiting_.pop_front();
    if (oldest) {
      oldest->close_idle();
      return true;
    }
  }
  return false;
}

void Pages::send_picture(std::shared_ptr<const std::string> message) { send(std::move(message), true); }
void Pages::send_text(std::shared_ptr<const std::string> message) { send(std::move(message), false); }

void Pages::send(std::shared_ptr<const std::string> message, bool binary) {
  asio::post(io_, [this, message = std::move(message), binary] {
    // A page that is dropped while this runs leaves the set: walk a copy.
    const std::set<std::shared_ptr<PageSocket>> pages = pages_;
    for (const auto& page : pages) page->deliver(message, binary);
  });
}

Server::Server(asio::io_context& io, const std::string& address, unsigned short port, Bench& bench, Pages& pages)
    : acceptor_(listening(io, address, port)),
      pause_(io),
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
  acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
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
