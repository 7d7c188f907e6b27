#include "live/server.h"

#include <deque>

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "live/api.h"
#include "live/origin.h"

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

http::response<http::string_body> response(unsigned status, const std::string& type, std::string body, unsigned version,
                                           bool keep_alive) {
  http::response<http::string_body> reply{http::status(status), version};
  reply.set(http::field::server, "gauge_bench");
  reply.set(http::field::content_type, type);
  reply.set(http::field::cache_control, "no-store");
  reply.set("X-Content-Type-Options", "nosniff");
  reply.keep_alive(keep_alive);
  reply.body() = std::move(body);
  reply.prepare_payload();
  return reply;
}

std::string refusal(const std::string& message) { return nlohmann::json{{"error", message}}.dump(); }

}  // namespace

// One page's WebSocket: the panel's messages go out in order, one write at a
// time; what the page sends is read only to see it close.
class PageSocket : public std::enable_shared_from_this<PageSocket> {
 public:
  PageSocket(tcp::socket socket, Bench& bench, Pages& pages)
      : socket_(std::move(socket)), bench_(bench), pages_(pages) {}

  void start(http::request<http::string_body> upgrade) {
    socket_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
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
      auto hello = std::make_shared<const std::string>(nlohmann::json{
          {"type", "hello"},
          {"panel", session.description()},
          {"control", session.controls_json()},
          {"recording", session.recording_json()}}.dump());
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

// One HTTP connection: requests one after another, each answered through the
// API, or handed over to a PageSocket when it asks for the WebSocket.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  HttpConnection(tcp::socket socket, unsigned short port, Bench& bench, Pages& pages)
      : stream_(std::move(socket)), port_(port), bench_(bench), pages_(pages) {}

  void read() {
    parser_.emplace();
    parser_->body_limit(most_body_bytes);
    stream_.expires_after(idle_limit);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) { self->received(error); });
  }

 private:
  void received(beast::error_code error) {
    if (error == http::error::body_limit) {
      return send(response(413, "application/json",
                           refusal("the body is larger than " + std::to_string(most_body_bytes) + " bytes"), 11,
                           false));
    }
    if (error) return;
    http::request<http::string_body> request = parser_->release();
    const std::string host(request[http::field::host]), origin(request[http::field::origin]);
    if (!trusted_host(host, port_)) {
      return send(response(421, "application/json", refusal("the bench answers only to its own address"),
                           request.version(), false));
    }
    const bool refused_origin = !own_origin(origin, host, port_);
    if (websocket::is_upgrade(request)) {
      if (refused_origin || request.target() != "/ws") {
        return send(response(403, "application/json", refusal("a page of another site cannot drive the bench"),
                             request.version(), false));
      }
      stream_.expires_never();
      return std::make_shared<PageSocket>(stream_.release_socket(), bench_, pages_)->start(std::move(request));
    }
    if (refused_origin && request.method() != http::verb::get) {
      return send(response(403, "application/json", refusal("a page of another site cannot drive the bench"),
                           request.version(), false));
    }
    const unsigned version = request.version();
    const bool keep_alive = request.keep_alive();
    answer(bench_, {std::string(request.method_string()), std::string(request.target()), std::move(request.body())},
           [self = shared_from_this(), version, keep_alive](ApiReply reply) {
             asio::post(self->stream_.get_executor(), [self, version, keep_alive, reply = std::move(reply)]() mutable {
               self->send(response(reply.status, reply.content_type, std::move(reply.body), version, keep_alive));
             });
           });
  }

  void send(http::response<http::string_body> reply) {
    auto message = std::make_shared<http::response<http::string_body>>(std::move(reply));
    http::async_write(stream_, *message, [self = shared_from_this(), message](beast::error_code error, std::size_t) {
      if (error || !message->keep_alive()) {
        beast::error_code ignored;
        self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        return;
      }
      self->read();
    });
  }

  beast::tcp_stream stream_;
  unsigned short port_;
  Bench& bench_;
  Pages& pages_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
};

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
    : acceptor_(io, {asio::ip::make_address(address), port}),
      port_(acceptor_.local_endpoint().port()),
      bench_(bench),
      pages_(pages) {
  accept();
}

std::string Server::url() const {
  const asio::ip::address address = acceptor_.local_endpoint().address();
  // Appended piece by piece: GCC 12 at -O3 misreads "[" + text + "]" as an
  // overlapping copy and warns.
  std::string url = "http://";
  if (address.is_v6()) {
    url.append("[").append(address.to_string()).append("]");
  } else {
    url.append(address.to_string());
  }
  return url.append(":").append(std::to_string(port_)).append("/");
}

void Server::accept() {
  acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
    if (!error) std::make_shared<HttpConnection>(std::move(socket), port_, bench_, pages_)->read();
    if (error != asio::error::operation_aborted) accept();
  });
}

}  // namespace live
