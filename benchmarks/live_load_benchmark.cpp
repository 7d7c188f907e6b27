// What the live panel costs and how steadily it draws while browsers and
// scripts ask things of it. First what the panel thread spends on each frame
// it serves (served_frames.h); then a real bench on a free loopback port,
// put under each load in turn: the frames a second its panel drew over a
// few seconds (its rate is 20), as the frames of the pictures a page of its
// own receives show them, the share of a core the bench took, what that page
// received a second, and the pictures a second of the slowest page. With
// --served-frames, only the first. The figures mean something only from the
// bench preset's build.
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <stop_token>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "benchmarks/served_frames.h"
#include "live/live_bench.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds measured_time{5};
// Long enough for every client to have connected and the pages to have
// their whole pictures.
constexpr std::chrono::seconds most_settling_time{60};
constexpr std::chrono::milliseconds click_pause{50};
// As many as the bench's own network threads, so that a thousand pages read
// as fast as the bench writes.
constexpr int client_threads = 8;

// The bench as its clients name it.
struct Address {
  tcp::endpoint endpoint;
  std::string host;  // "127.0.0.1:PORT", the Host header the bench expects
};

// One request on a connection of its own, as a script asks once.
json ask(const Address& address, http::verb verb, const std::string& target, const std::string& body = "") {
  asio::io_context io;
  beast::tcp_stream stream(io);
  stream.connect(address.endpoint);
  http::request<http::string_body> request{verb, target, 11};
  request.set(http::field::host, address.host);
  if (verb == http::verb::post) request.set(http::field::content_type, "application/json");
  request.body() = body;
  request.prepare_payload();
  http::write(stream, request);
  beast::flat_buffer buffer;
  http::response<http::string_body> reply;
  http::read(stream, buffer, reply);
  if (reply.result() != http::status::ok) {
    throw std::runtime_error(target + " answered " + std::to_string(reply.result_int()) + ": " + reply.body());
  }
  return json::parse(reply.body());
}

// The simulated clock, in seconds since day 0.
double gmt_seconds(const Address& address) {
  double day = 0, hours = 0, minutes = 0, seconds = 0;
  for (const json& variable : ask(address, http::verb::get, "/api/variables")) {
    const std::string name = variable["name"];
    if (name == "gmt_day") day = variable["value"];
    if (name == "gmt_hours") hours = variable["value"];
    if (name == "gmt_minutes") minutes = variable["value"];
    if (name == "gmt_seconds") seconds = variable["value"];
  }
  return ((day * 24 + hours) * 60 + minutes) * 60 + seconds;
}

// The middle of a gauge's mouse area, its number-th in the mouse list.
json area_middle(const Address& address, const std::string& module, std::size_t number) {
  const json panel = ask(address, http::verb::get, "/api/panel");
  for (const json& gauge : panel["gauges"]) {
    if (gauge["module"] != module || gauge["areas"].size() <= number) continue;
    const json& area = gauge["areas"][number];
    return {{"x", area["x"].get<int>() + area["width"].get<int>() / 2},
            {"y", area["y"].get<int>() + area["height"].get<int>() / 2}};
  }
  throw std::runtime_error("the panel has no " + module + " with a mouse area " + std::to_string(number));
}

// The RMI's first knob, the clock's chronograph button.
json rmi_knob(const Address& address) { return area_middle(address, "rmi_gauge", 0); }
json chronograph_button(const Address& address) { return area_middle(address, "clock_gauge", 11); }

// A script that asks for the same thing again and again on one connection,
// each time as soon as it has the answer, until its io_context stops.
class Fetcher : public std::enable_shared_from_this<Fetcher> {
 public:
  Fetcher(asio::io_context& io, const Address& address, std::string target)
      : stream_(asio::make_strand(io)), address_(address), target_(std::move(target)) {}

  void start() {
    stream_.async_connect(address_.endpoint, [self = shared_from_this()](beast::error_code error) {
      if (!error) self->ask_again();
    });
  }
  std::uint64_t answers() const { return answers_; }

 private:
  void ask_again() {
    request_ = {http::verb::get, target_, 11};
    request_.set(http::field::host, address_.host);
    http::async_write(stream_, request_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return;
      self->reply_.emplace();
      self->reply_->body_limit(64 * 1024 * 1024);
      http::async_read(self->stream_, self->buffer_, *self->reply_,
                       [self](beast::error_code read_error, std::size_t) {
                         if (read_error) return;
                         ++self->answers_;
                         self->ask_again();
                       });
    });
  }

  beast::tcp_stream stream_;
  const Address& address_;
  std::string target_;
  http::request<http::empty_body> request_;
  std::optional<http::response_parser<http::string_body>> reply_;
  beast::flat_buffer buffer_;
  std::atomic<std::uint64_t> answers_{0};
};

// When a picture message came and the frame it was of.
struct Stamp {
  Clock::time_point at;
  std::uint64_t frame;
};

// The frame a picture message is of: its header, after the header's 4-byte
// little-endian length, gives it.
std::uint64_t picture_frame(const std::string& message) {
  if (message.size() < 4) throw std::runtime_error("a picture message without its header");
  std::uint32_t length = 0;
  for (int i = 3; i >= 0; --i) length = length << 8 | std::uint8_t(message[std::size_t(i)]);
  return json::parse(message.substr(4, length))["frame"];
}

// A browser's page watching the panel: it reads every message the bench
// sends it, until its io_context stops or the bench drops it. A stamping
// page notes the frame of every picture, as they come.
class Page : public std::enable_shared_from_this<Page> {
 public:
  Page(asio::io_context& io, const Address& address, bool stamping = false)
      : socket_(asio::make_strand(io)), address_(address), stamping_(stamping) {}

  void start() {
    beast::get_lowest_layer(socket_).async_connect(address_.endpoint, [self = shared_from_this()](
                                                                          beast::error_code error) {
      if (error) return self->closed();
      self->socket_.async_handshake(self->address_.host, "/ws", [self](beast::error_code handshake_error) {
        if (handshake_error) return self->closed();
        self->read();
      });
    });
  }
  // The greeting and the whole picture have come.
  bool greeted() const { return messages_ >= 2; }
  bool open() const { return open_; }
  std::uint64_t pictures() const { return pictures_; }
  std::uint64_t bytes() const { return bytes_; }
  std::vector<Stamp> stamps() const {
    const std::lock_guard lock(mutex_);
    return stamps_;
  }

 private:
  void read() {
    socket_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->closed();
      self->bytes_ += self->buffer_.size();
      if (self->socket_.got_binary()) ++self->pictures_;
      if (self->stamping_ && self->socket_.got_binary()) {
        try {
          const Stamp stamp{Clock::now(), picture_frame(beast::buffers_to_string(self->buffer_.data()))};
          const std::lock_guard lock(self->mutex_);
          self->stamps_.push_back(stamp);
        } catch (const std::exception&) {
          return self->closed();
        }
      }
      self->buffer_.consume(self->buffer_.size());
      ++self->messages_;
      self->read();
    });
  }
  void closed() { open_ = false; }

  websocket::stream<beast::tcp_stream> socket_;
  const Address& address_;
  const bool stamping_;
  beast::flat_buffer buffer_;
  std::atomic<std::uint64_t> messages_{0};
  std::atomic<std::uint64_t> pictures_{0};
  std::atomic<std::uint64_t> bytes_{0};
  std::atomic<bool> open_{true};
  mutable std::mutex mutex_;
  std::vector<Stamp> stamps_;
};

// The frame the panel was at, at a time: that of the last picture come by
// then. With the chronograph running, every frame or nearly sends one.
std::uint64_t frame_at(const std::vector<Stamp>& stamps, Clock::time_point at) {
  const auto later = std::ranges::find_if(stamps, [at](const Stamp& stamp) { return stamp.at > at; });
  if (later == stamps.begin()) throw std::runtime_error("no picture had come by the time measured from");
  return std::prev(later)->frame;
}

struct Load {
  const char* name;
  int fetchers = 0;
  const char* target = "";
  int pages = 0;
  bool clicking = false;
  bool moving = false;   // every flight variable set every frame period
  int connecting = 0;    // pages that connect all at once as the measuring starts
};

struct Figures {
  double frames_per_second = 0;
  double answers_per_second = 0;
  int pages_open = 0;
  double gmt_per_second = 0;  // simulated seconds a wall second, while clicking
  double core_share = 0;      // of one core, the bench's threads (the clients' taken out)
  double kb_per_second = 0;   // what the measuring page received
  double slowest_pictures_per_second = 0;  // of the pages there before the measuring
};

// The CPU time a thread has taken.
double cpu_seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}
double cpu_seconds(std::jthread& thread) {
  clockid_t clock{};
  if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0) return 0;
  return cpu_seconds(clock);
}

// Clicks as a script makes them: one, its answer, a pause, the next, until
// told to stop or a click fails. A bench that drew a frame for each click
// would draw two a period, the click coming just after the frame.
void click_on(const Address& address, const json& point, const std::stop_token& stop,
              std::atomic<std::uint64_t>& answers) {
  try {
    while (!stop.stop_requested()) {
      ask(address, http::verb::post, "/api/click", point.dump());
      ++answers;
      std::this_thread::sleep_for(click_pause);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "live_load_benchmark: a click failed: %s\n", error.what());
  }
}

// A flight that moves everything the gauges show, set as a simulator's
// link sets it, a frame period apart; no setting repeats an earlier one.
void move_on(const Address& address, const std::stop_token& stop) {
  try {
    for (long step = 1; !stop.stop_requested(); ++step) {
      const double k = double(step);
      const json values = {{"heading", std::fmod(287.3 + k * 0.917, 360)},
                           {"vor1_radial", std::fmod(33.7 + k * 1.37, 360)},
                           {"adf_bearing", std::fmod(121.1 + k * 2.11, 360)},
                           {"vor2_bearing", std::fmod(211.9 + k * 1.73, 360)},
                           {"dme1_distance", std::fmod(12.3 + k * 0.1, 400)},
                           {"dme2_distance", std::fmod(7.5 + k * 0.1, 400)},
                           {"altitude", 12390.7 + k * 7.3},
                           {"latitude", std::fmod(47.45 + k * 1e-3, 90)},
                           {"longitude", std::fmod(8.56 + k * 1e-3, 180)},
                           {"gmt_seconds", std::fmod(13.3 + k * 0.77, 60)}};
      ask(address, http::verb::post, "/api/variables", values.dump());
      std::this_thread::sleep_for(click_pause);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "live_load_benchmark: a setting failed: %s\n", error.what());
  }
}

// The scripts and pages of one load, on threads of their own; they go, their
// connections closed, with it.
class Clients {
 public:
  Clients(const Address& address, const Load& load)
      : address_(address), work_(asio::make_work_guard(io_)), watch_(std::make_shared<Page>(io_, address, true)) {
    pages_.push_back(watch_);
    for (int i = 0; i < load.pages; ++i) pages_.push_back(std::make_shared<Page>(io_, address));
    for (int i = 0; i < load.fetchers; ++i) fetchers_.push_back(std::make_shared<Fetcher>(io_, address, load.target));
    for (const auto& page : pages_) page->start();
    for (const auto& fetcher : fetchers_) fetcher->start();
    for (int i = 0; i < client_threads; ++i) threads_.emplace_back([this] { io_.run(); });
  }
  ~Clients() {
    io_.stop();
    threads_.clear();
  }

  // Every page has its whole picture and every script an answer.
  bool settled() const {
    const auto greeted = [](const auto& page) { return !page->open() || page->greeted(); };
    const auto answered = [](const auto& fetcher) { return fetcher->answers() > 0; };
    return std::ranges::all_of(pages_, greeted) && std::ranges::all_of(fetchers_, answered);
  }
  // Pages that connect later, all at once; they count for nothing but the
  // load they make.
  void connect(int count) {
    for (int i = 0; i < count; ++i) {
      late_.push_back(std::make_shared<Page>(io_, address_));
      late_.back()->start();
    }
  }
  std::uint64_t answers() const {
    std::uint64_t total = 0;
    for (const auto& fetcher : fetchers_) total += fetcher->answers();
    return total;
  }
  // Not counting the page that stamps the frames.
  int pages_open() const {
    const auto open = [](const auto& page) { return page->open(); };
    return int(std::ranges::count_if(pages_, open) + std::ranges::count_if(late_, open)) - (watch_->open() ? 1 : 0);
  }
  std::vector<std::uint64_t> pictures() const {
    std::vector<std::uint64_t> counts;
    for (const auto& page : pages_) counts.push_back(page->pictures());
    return counts;
  }
  std::uint64_t watched_bytes() const { return watch_->bytes(); }
  std::vector<Stamp> stamps() const { return watch_->stamps(); }
  double cpu_seconds() {
    double total = 0;
    for (std::jthread& thread : threads_) total += ::cpu_seconds(thread);
    return total;
  }

 private:
  const Address& address_;
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::shared_ptr<Page> watch_;
  std::vector<std::shared_ptr<Page>> pages_;
  std::vector<std::shared_ptr<Page>> late_;
  std::vector<std::shared_ptr<Fetcher>> fetchers_;
  std::vector<std::jthread> threads_;
};

Figures measure(const Address& address, const Load& load) {
  Clients clients(address, load);
  const auto settled_by = Clock::now() + most_settling_time;
  while (!clients.settled() && Clock::now() < settled_by) std::this_thread::sleep_for(std::chrono::milliseconds(100));

  std::atomic<std::uint64_t> clicks{0};
  std::jthread clicker;
  if (load.clicking) {
    clicker = std::jthread([&address, &clicks, point = rmi_knob(address)](const std::stop_token& stop) {
      click_on(address, point, stop, clicks);
    });
  }
  std::jthread mover;
  if (load.moving) mover = std::jthread([&address](const std::stop_token& stop) { move_on(address, stop); });
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const auto answered = [&] { return clients.answers() + clicks; };
  // What the clients' threads take is not the bench's.
  const auto bench_cpu = [&] {
    double others = clients.cpu_seconds() + cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
    if (clicker.joinable()) others += cpu_seconds(clicker);
    if (mover.joinable()) others += cpu_seconds(mover);
    return cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - others;
  };
  // A request for the frame or the clock would wait behind every request
  // queued before it, seconds under the heaviest loads: the frames are
  // read from the pictures as they come, and the clock only while clicking,
  // with nothing else queued.
  const double gmt_before = load.clicking ? gmt_seconds(address) : 0;
  const std::uint64_t answers_before = answered();
  const std::uint64_t bytes_before = clients.watched_bytes();
  const std::vector<std::uint64_t> pictures_before = clients.pictures();
  const double cpu_before = bench_cpu();
  const auto started = Clock::now();
  clients.connect(load.connecting);
  std::this_thread::sleep_for(measured_time);
  const auto ended = Clock::now();
  const double cpu_after = bench_cpu();
  const std::uint64_t answers_after = answered();
  const std::uint64_t bytes_after = clients.watched_bytes();
  const std::vector<std::uint64_t> pictures_after = clients.pictures();
  const double gmt_after = load.clicking ? gmt_seconds(address) : 0;
  const std::chrono::duration<double> spent = ended - started;

  const std::vector<Stamp> stamps = clients.stamps();
  Figures figures;
  figures.frames_per_second = double(frame_at(stamps, ended) - frame_at(stamps, started)) / spent.count();
  figures.answers_per_second = double(answers_after - answers_before) / spent.count();
  figures.pages_open = clients.pages_open();
  figures.gmt_per_second = (gmt_after - gmt_before) / spent.count();
  figures.core_share = (cpu_after - cpu_before) / spent.count();
  figures.kb_per_second = double(bytes_after - bytes_before) / 1000 / spent.count();
  std::uint64_t slowest = ~std::uint64_t{0};
  for (std::size_t i = 0; i < pictures_after.size(); ++i) slowest = std::min(slowest, pictures_after[i] - pictures_before[i]);
  figures.slowest_pictures_per_second = double(slowest) / spent.count();
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  if (!served_frames::print_table()) return 1;
  if (argc > 1 && std::string_view(argv[1]) == "--served-frames") return 0;
  try {
    live::LiveBench bench({tools::row_plan({}), {}, "127.0.0.1", 0});
    const std::jthread serving([&bench] { bench.run(); });
    // However the loads end, the bench stops before it is waited for.
    const struct Stopping {
      live::LiveBench& bench;
      ~Stopping() { bench.stop(); }
    } stopping{bench};
    const Address address{{asio::ip::make_address("127.0.0.1"), bench.port()},
                          "127.0.0.1:" + std::to_string(bench.port())};
    // The chronograph runs: its sweep hand moves, and a picture goes to
    // every page every frame or nearly, as while a pilot times a leg.
    ask(address, http::verb::post, "/api/click", chronograph_button(address).dump());
    Load loads[] = {
        {"no clients"},
        {"2 clients looping GET /api/variables", 2, "/api/variables"},
        {"8 clients looping GET /api/panel.png", 8, "/api/panel.png"},
        {"8 of those and 500 pages watching /ws", 8, "/api/panel.png", 500},
        {"1000 clients looping GET /api/variables", 1000, "/api/variables"},
        {"clicks 50 ms apart", 0, "", 0, true},
        {"everything moving"},
        {"moving, 1000 pages watching /ws"},
        {"moving, 100 pages, 400 connecting at once"},
    };
    loads[6].moving = true;
    loads[7].moving = true;
    loads[7].pages = 1000;
    loads[8].moving = true;
    loads[8].pages = 100;
    loads[8].connecting = 400;
    std::printf("%-42s %9s %10s %11s %12s %8s %8s %10s\n", "load", "frames/s", "answers/s", "pages open",
                "GMT s per s", "% core", "kB/s", "slowest/s");
    int failed = 0;
    for (const Load& load : loads) {
      try {
        const Figures figures = measure(address, load);
        std::printf("%-42s %9.1f %10.0f %11d ", load.name, figures.frames_per_second, figures.answers_per_second,
                    figures.pages_open);
        if (load.clicking) {
          std::printf("%12.2f", figures.gmt_per_second);
        } else {
          std::printf("%12s", "-");
        }
        std::printf(" %8.1f %8.0f %10.1f\n", 100 * figures.core_share, figures.kb_per_second,
                    figures.slowest_pictures_per_second);
      } catch (const std::exception& error) {
        std::printf("%-42s failed: %s\n", load.name, error.what());
        ++failed;
      }
      std::fflush(stdout);
      // What the last load left in the bench's queue drains before the next.
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return failed == 0 ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "live_load_benchmark: %s\n", error.what());
    return 1;
  }
}
