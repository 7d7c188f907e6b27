// The bench flown by a real FlightGear: fgfs headless as the project ships
// it (flightgear/*.options), streaming to the bench through a relay of the
// test's own that notes when each datagram came, a page on the bench's
// WebSocket that notes when each picture went out, and FlightGear's own
// values beside the bench's: as its PropertyListener WebSocket pushes them,
// and over its HTTP interface. Every process is started here and stopped by
// its process id. Without FlightGear installed it is skipped, unless
// GAUGES_REQUIRE_FLIGHTGEAR=1 says it must run.
//
// It prints the figures of a flight: FlightGear's start to its first live
// datagram, a datagram's arrival to the picture of it pushed to the page
// (median and 90th percentile), and the processor the bench used. They are
// figures, not limits: nothing here fails for being slow.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "host/flightgear/capture.h"
#include "host/flightgear/datagram.h"
#include "host/render/png_file.h"
#include "tests/bench_process.h"
#include "tests/flightgear_support.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace flightgear = host::flightgear;
using nlohmann::json;
namespace http = boost::beast::http;
using Clock = std::chrono::steady_clock;

const std::string fgfs = "/usr/games/fgfs";
const std::string protocol_folder = "/usr/share/games/flightgear/Protocol/";

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::vector<std::string> options_file(const std::string& name) {
  std::ifstream file(std::string(GAUGES_SOURCE_DIR) + "/flightgear/" + name);
  std::vector<std::string> options;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && !line.starts_with('#')) options.push_back(line);
  }
  return options;
}

// fgfs headless under Xvfb in a D-Bus session of its own. The launcher
// writes fgfs's own process id, so that it is fgfs that is stopped.
class FlightGearProcess {
 public:
  FlightGearProcess(unsigned short stream_port, unsigned short http_port) {
    const std::string scenery = std::string(FLIGHTGEAR_HOME) + "-scenery";
    std::filesystem::create_directories(FLIGHTGEAR_HOME);
    std::filesystem::create_directories(scenery);
    std::filesystem::remove(pid_file_);
    std::vector<std::string> command = {"dbus-run-session", "--", "xvfb-run", "-a", "-s", "-screen 0 1024x768x24",
                                        "sh", "-c", "echo $$ > \"$0\"; exec \"$@\"", pid_file_, fgfs};
    for (const char* file : {"flight.options", "headless.options"}) {
      for (std::string& option : options_file(file)) command.push_back(std::move(option));
    }
    command.push_back("--generic=socket,out,20,127.0.0.1," + std::to_string(stream_port) + ",udp," +
                      flightgear::protocol_name);
    command.push_back("--httpd=127.0.0.1:" + std::to_string(http_port));
    command.push_back(std::string("--config=") + GAUGES_SOURCE_DIR + "/flightgear/panel_flight.xml");
    command.push_back("--fg-scenery=" + scenery);
    launcher_ = fork();
    if (launcher_ == 0) {
      setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      setenv("GALLIUM_DRIVER", "llvmpipe", 1);
      setenv("LP_NUM_THREADS", "2", 1);
      setenv("FG_HOME", FLIGHTGEAR_HOME, 1);
      std::FILE* log = std::fopen(log_file_.c_str(), "w");
      if (log != nullptr) {
        dup2(fileno(log), STDOUT_FILENO);
        dup2(fileno(log), STDERR_FILENO);
      }
      std::vector<char*> argv;
      for (std::string& argument : command) argv.push_back(argument.data());
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
  }
  ~FlightGearProcess() { stop(); }

  // fgfs's own process id, once the launcher has written it; 0 before.
  pid_t fgfs_pid() const {
    std::ifstream file(pid_file_);
    pid_t pid = 0;
    file >> pid;
    return pid;
  }
  std::string log_file() const { return log_file_; }

  void stop() {
    if (launcher_ <= 0) return;
    const pid_t flying = fgfs_pid();
    if (flying > 0) kill(flying, SIGTERM);
    int status = 0;
    // xvfb-run and dbus-run-session end when fgfs does.
    for (int i = 0; i < 400 && waitpid(launcher_, &status, WNOHANG) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (kill(launcher_, 0) == 0) {
      if (flying > 0) kill(flying, SIGKILL);
      kill(launcher_, SIGKILL);
      waitpid(launcher_, &status, 0);
    }
    launcher_ = 0;
  }

 private:
  std::string pid_file_ = ::testing::TempDir() + "fgfs.pid";
  std::string log_file_ = ::testing::TempDir() + "fgfs.log";
  pid_t launcher_ = 0;
};

// Between FlightGear and the bench: each datagram is passed on as it comes,
// with the time it came; and a page of the bench notes when each picture
// message of a frame reached it.
class Observer {
 public:
  Observer(unsigned short relay_port, unsigned short bench_udp_port, unsigned short bench_port)
      : relay_(io_, {asio::ip::make_address("127.0.0.1"), relay_port}),
        bench_udp_{asio::ip::make_address("127.0.0.1"), bench_udp_port},
        page_(io_) {
    page_.next_layer().connect({asio::ip::make_address("127.0.0.1"), bench_port});
    page_.handshake("127.0.0.1:" + std::to_string(bench_port), "/ws");
    receive();
    read_page();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~Observer() {
    io_.stop();
    thread_.join();
  }

  struct Arrival {
    Clock::time_point at;
    std::string bytes;
  };
  std::vector<Arrival> arrivals() {
    const std::lock_guard lock(mutex_);
    return arrivals_;
  }
  std::vector<std::pair<std::uint64_t, Clock::time_point>> pictures() {
    const std::lock_guard lock(mutex_);
    return pictures_;
  }

 private:
  void receive() {
    relay_.async_receive_from(asio::buffer(buffer_), sender_, [this](beast::error_code error, std::size_t length) {
      if (error) return;
      const Clock::time_point now = Clock::now();
      relay_.send_to(asio::buffer(buffer_.data(), length), bench_udp_);
      {
        const std::lock_guard lock(mutex_);
        arrivals_.push_back({now, std::string(buffer_.data(), length)});
      }
      receive();
    });
  }
  void read_page() {
    page_.async_read(incoming_, [this](beast::error_code error, std::size_t) {
      if (error) return;
      const Clock::time_point now = Clock::now();
      const std::string message = beast::buffers_to_string(incoming_.data());
      incoming_.consume(incoming_.size());
      if (page_.got_binary() && message.size() > 4) {
        const std::uint32_t length = std::uint8_t(message[0]) | std::uint8_t(message[1]) << 8 |
                                     std::uint8_t(message[2]) << 16 | std::uint32_t(std::uint8_t(message[3])) << 24;
        const json header = json::parse(message.substr(4, length), nullptr, false);
        if (header.is_object() && header.contains("frame")) {
          const std::lock_guard lock(mutex_);
          pictures_.emplace_back(header["frame"].get<std::uint64_t>(), now);
        }
      }
      read_page();
    });
  }

  asio::io_context io_;
  asio::ip::udp::socket relay_;
  asio::ip::udp::endpoint bench_udp_, sender_;
  std::array<char, 65536> buffer_{};
  websocket::stream<asio::ip::tcp::socket> page_;
  beast::flat_buffer incoming_;
  std::mutex mutex_;
  std::vector<Arrival> arrivals_;
  std::vector<std::pair<std::uint64_t, Clock::time_point>> pictures_;
  std::thread thread_;
};

// A property of FlightGear's, read over its HTTP interface.
double property(unsigned short http_port, const std::string& path) {
  const support::HttpReply reply = support::http_request(http_port, http::verb::get, "/json" + path);
  if (reply.status != 200) return NAN;
  const json value = json::parse(reply.body, nullptr, false);
  return value.is_object() && value.contains("value") && value["value"].is_number() ? value["value"].get<double>()
                                                                                     : NAN;
}

// FlightGear's own values as its PropertyListener WebSocket pushes them
// (each changed property, each of its frames): after each message, the
// values as they stand then, with the time it came.
class PropertyWatch {
 public:
  struct Snapshot {
    Clock::time_point at;
    std::map<std::string, double> values;  // by path, without "[0]"
  };

  PropertyWatch(unsigned short http_port, const std::vector<std::string>& paths) : socket_(io_) {
    socket_.next_layer().connect({asio::ip::make_address("127.0.0.1"), http_port});
    socket_.handshake("127.0.0.1:" + std::to_string(http_port), "/PropertyListener");
    for (const std::string& path : paths) {
      socket_.write(asio::buffer(json{{"command", "addListener"}, {"node", path}}.dump()));
      socket_.write(asio::buffer(json{{"command", "get"}, {"node", path}}.dump()));
    }
    read();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~PropertyWatch() {
    io_.stop();
    thread_.join();
  }
  std::vector<Snapshot> snapshots() {
    const std::lock_guard lock(mutex_);
    return snapshots_;
  }

  static std::string plain(std::string path) {
    for (std::size_t at; (at = path.find("[0]")) != std::string::npos;) path.erase(at, 3);
    return path;
  }

 private:
  void read() {
    socket_.async_read(incoming_, [this](beast::error_code error, std::size_t) {
      if (error) return;
      const json message = json::parse(beast::buffers_to_string(incoming_.data()), nullptr, false);
      incoming_.consume(incoming_.size());
      if (message.is_object() && message.contains("path") && message["value"].is_number()) {
        const std::lock_guard lock(mutex_);
        current_[plain(message["path"])] = message["value"].get<double>();
        snapshots_.push_back({Clock::now(), current_});
      }
      read();
    });
  }

  asio::io_context io_;
  websocket::stream<asio::ip::tcp::socket> socket_;
  beast::flat_buffer incoming_;
  std::mutex mutex_;
  std::map<std::string, double> current_;
  std::vector<Snapshot> snapshots_;
  std::thread thread_;
};

const std::vector<std::string> watched = {"/orientation/heading-deg",
                                          "/orientation/heading-magnetic-deg",
                                          "/instrumentation/nav[0]/radials/actual-deg",
                                          "/instrumentation/nav[1]/heading-deg",
                                          "/instrumentation/adf[0]/indicated-bearing-deg",
                                          "/instrumentation/altimeter/indicated-altitude-ft"};

// A variable of the bench as FlightGear's values make it, and to what
// precision the protocol's format carries it.
struct Compared {
  const char* variable;
  double precision;
  bool angle;
  std::function<double(const std::map<std::string, double>&)> from_flightgear;
};

const std::vector<Compared>& compared_variables() {
  const auto at = [](const char* path) {
    return [path = PropertyWatch::plain(path)](const std::map<std::string, double>& values) {
      const auto found = values.find(path);
      return found == values.end() ? NAN : found->second;
    };
  };
  static const std::vector<Compared> all = {
      {"heading", 6e-5, true, at("/orientation/heading-magnetic-deg")},
      {"vor1_radial", 6e-5, true, at("/instrumentation/nav[0]/radials/actual-deg")},
      {"vor2_bearing", 1.1e-4, true,
       [nav = at("/instrumentation/nav[1]/heading-deg"), heading = at("/orientation/heading-deg")](const auto& v) {
         return nav(v) - heading(v);
       }},
      {"adf_bearing", 6e-5, true, at("/instrumentation/adf[0]/indicated-bearing-deg")},
      {"altitude", 6e-3, false, at("/instrumentation/altimeter/indicated-altitude-ft")},
  };
  return all;
}

// FlightGear's GMT in seconds of its day, from one request.
double flightgear_gmt(unsigned short http_port) {
  const support::HttpReply reply = support::http_request(http_port, http::verb::get, "/json/sim/time/utc");
  const json utc = json::parse(reply.body, nullptr, false);
  if (!utc.is_object() || !utc.contains("children")) return NAN;
  std::map<std::string, double> parts;
  for (const json& child : utc["children"]) {
    if (child["value"].is_number()) parts[child["name"]] = child["value"];
  }
  return parts["hour"] * 3600 + parts["minute"] * 60 + parts["second"];
}

std::map<std::string, double> bench_values(unsigned short bench_port) {
  std::map<std::string, double> values;
  const json listed = support::http_request(bench_port, http::verb::get, "/api/variables").parsed();
  for (const json& variable : listed) {
    if (variable["value"].is_number()) values[variable["name"]] = variable["value"];
  }
  values["gmt"] = values["gmt_hours"] * 3600 + values["gmt_minutes"] * 60 + values["gmt_seconds"];
  return values;
}

// When FlightGear held the value the bench showed, nearest the bench's
// answer: seconds before it (negative when FlightGear's push of that value
// came after the bench showed it). FlightGear's listener pushes some 14 of
// its 20 frames a second, so the bench's value is FlightGear's at a push, to
// the precision the protocol writes, or lies between two pushes in a row
// (a frame the listener passed over). Nothing when no push from a second
// before to half a second after the bench's answer agrees.
std::optional<double> lag(const Compared& compared, const std::vector<PropertyWatch::Snapshot>& history,
                          Clock::time_point shown_at, double shown) {
  std::optional<double> nearest;
  const auto from = std::lower_bound(history.begin(), history.end(), shown_at - std::chrono::seconds(1),
                                     [](const PropertyWatch::Snapshot& snapshot, Clock::time_point at) {
                                       return snapshot.at < at;
                                     });
  for (auto snapshot = from; snapshot != history.end() && std::next(snapshot) != history.end(); ++snapshot) {
    const double behind = std::chrono::duration<double>(shown_at - snapshot->at).count();
    if (behind < -0.5) break;
    const double value = compared.from_flightgear(snapshot->values);
    const double next = compared.from_flightgear(std::next(snapshot)->values);
    if (std::isnan(value) || std::isnan(next)) continue;
    // Angles as turns from this push's value.
    const auto from_value = [&](double angle) {
      return compared.angle ? std::remainder(angle - value, 360.0) : angle - value;
    };
    // Where the value turns back (the top of a climb) the frame passed over
    // may lie a little beyond both pushes: by half their difference, at most.
    const double to_next = from_value(next), to_shown = from_value(shown);
    const double margin = compared.precision + std::abs(to_next) / 2;
    const bool between = to_shown >= std::min(0.0, to_next) - margin && to_shown <= std::max(0.0, to_next) + margin;
    if (between && (!nearest || std::abs(behind) < std::abs(*nearest))) nearest = behind;
  }
  return nearest;
}

json panel_gauge(unsigned short bench_port, const std::string& name) {
  const json panel = support::http_request(bench_port, http::verb::get, "/api/panel").parsed();
  for (const json& gauge : panel["gauges"]) {
    if (gauge["name"] == name) return gauge;
  }
  return nullptr;
}

void click_area(unsigned short bench_port, const json& gauge, std::size_t area) {
  const json& box = gauge["areas"][area];
  const json at = {{"x", box["x"].get<int>() + box["width"].get<int>() / 2},
                   {"y", box["y"].get<int>() + box["height"].get<int>() / 2}};
  support::http_request(bench_port, http::verb::post, "/api/click", at.dump());
}

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, std::size_t(fraction * double(values.size())))];
}

// The RMI's part of a picture of the panel.
std::vector<host::Rgba> rmi_pixels(const std::string& png, const json& rmi, const std::string& name) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << png;
  const host::Image picture = host::render::read_png(path);
  std::vector<host::Rgba> pixels;
  for (int y = rmi["y"].get<int>(); y < rmi["y"].get<int>() + rmi["height"].get<int>(); ++y) {
    for (int x = rmi["x"].get<int>(); x < rmi["x"].get<int>() + rmi["width"].get<int>(); ++x) {
      pixels.push_back(picture.pixels[std::size_t(y) * std::size_t(picture.width) + std::size_t(x)]);
    }
  }
  return pixels;
}

void install_protocol() {
  const std::string shipped = std::string(GAUGES_SOURCE_DIR) + "/flightgear/gauges_panel.xml";
  const std::string installed = protocol_folder + flightgear::protocol_name + ".xml";
  std::error_code error;
  std::filesystem::copy_file(shipped, installed, std::filesystem::copy_options::overwrite_existing, error);
  ASSERT_FALSE(error) << "cannot install the protocol file into FlightGear's data folder (" << installed
                      << "): " << error.message() << "; run as root, or copy it there";
}

TEST(FlightGearLive, TheBenchFollowsFlightGearAndItsKnobsActOnFlightGear) {
  if (!std::filesystem::exists(fgfs)) {
    const char* required = std::getenv("GAUGES_REQUIRE_FLIGHTGEAR");
    if (required != nullptr && std::string(required) == "1") {
      FAIL() << "FlightGear is not installed (bash scripts/install-deps.sh --flightgear)";
    }
    GTEST_SKIP() << "FlightGear is not installed (bash scripts/install-deps.sh --flightgear installs it)";
  }
  install_protocol();
  const unsigned short relay_port = support::free_udp_port(), bench_udp = support::free_udp_port(),
                       http_port = support::free_tcp_port();
  const std::string capture = ::testing::TempDir() + "live.capture";
  // GAUGE_BENCH names another build's bench (one without the sanitizers, for its figures).
  const char* const other_bench = std::getenv("GAUGE_BENCH");
  support::BenchProcess bench(other_bench != nullptr ? other_bench : GAUGE_BENCH, {"--flightgear", "127.0.0.1:" + std::to_string(bench_udp),
                                            "--flightgear-http", std::to_string(http_port), "--flightgear-capture",
                                            capture});
  Observer observer(relay_port, bench_udp, bench.port());
  const Clock::time_point launched = Clock::now();
  FlightGearProcess flight(relay_port, http_port);

  // Live: the flight model runs (its clock has started) and the bus is up.
  double first_datagram = NAN, first_live = NAN;
  while (seconds_since(launched) < 150) {
    const std::vector<Observer::Arrival> arrivals = observer.arrivals();
    if (!arrivals.empty() && std::isnan(first_datagram)) {
      first_datagram = std::chrono::duration<double>(arrivals.front().at - launched).count();
    }
    for (const Observer::Arrival& arrival : arrivals) {
      const flightgear::ParsedDatagram parsed = flightgear::parse_datagram(arrival.bytes);
      if (parsed.sample && parsed.sample->values[flightgear::elapsed] > 0) {
        first_live = std::chrono::duration<double>(arrival.at - launched).count();
        break;
      }
    }
    if (!std::isnan(first_live)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_FALSE(std::isnan(first_live)) << "no live datagram from FlightGear in 150 s; its log: " << flight.log_file();
  std::printf("figure: FlightGear's start to its first datagram %.1f s, to its first live datagram %.1f s\n",
              first_datagram, first_live);
  std::fflush(stdout);
  // The aircraft's bus, its radios and the ADF's mode settle in the first seconds.
  while (property(http_port, "/sim/time/elapsed-sec") < 8 && seconds_since(launched) < 200) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }

  // A minute of flight: the bench's variables follow FlightGear's own.
  const json rmi = panel_gauge(bench.port(), "nq52xa.TRrmi");
  ASSERT_FALSE(rmi.is_null());
  PropertyWatch watch(http_port, watched);
  std::vector<std::pair<double, std::vector<host::Rgba>>> cards;  // the heading and the RMI's picture
  std::vector<std::pair<Clock::time_point, std::map<std::string, double>>> shown;
  const double cpu_before = bench.cpu_seconds();
  const Clock::time_point flying = Clock::now();
  // What FlightGear changes seldom, in steps (GMT each second, the DME's
  // distance once a second), its listener pushes unreliably: those are read
  // from FlightGear before and after the bench, and the bench's value lies
  // between, or a step away (the distance falls or rises; its step is what
  // 100 kt make of it in a second, with room).
  struct Stepped {
    const char* variable;
    std::function<double()> from_flightgear;
    double step;
    int compared = 0;
  };
  Stepped stepped[] = {
      {"gmt", [&] { return flightgear_gmt(http_port); }, 1},
      {"dme1_distance", [&] { return property(http_port, "/instrumentation/dme[0]/indicated-distance-nm"); }, 0.03},
  };
  while (seconds_since(flying) < 60) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Stepped* step = shown.size() % 5 == 0 ? &stepped[shown.size() / 5 % std::size(stepped)] : nullptr;
    const double before = step ? step->from_flightgear() : NAN;
    std::map<std::string, double> values = bench_values(bench.port());
    if (step) {
      const double after = step->from_flightgear(), value = values.at(step->variable);
      // Not across midnight.
      if (!std::isnan(before) && !std::isnan(after) && std::abs(after - before) < 3600) {
        ++step->compared;
        EXPECT_TRUE(value >= std::min(before, after) - step->step - 1e-9 &&
                    value <= std::max(before, after) + step->step + 1e-9)
            << step->variable << " on the bench " << value << ", FlightGear " << before << " then " << after;
      }
    }
    EXPECT_EQ(values.at("electrical_state"), 2);
    shown.emplace_back(Clock::now(), std::move(values));
    if (cards.size() < std::size_t(seconds_since(flying) / 6) + 1) {
      const std::string png = support::http_request(bench.port(), http::verb::get, "/api/panel.png").body;
      cards.emplace_back(bench_values(bench.port()).at("heading"),
                         rmi_pixels(png, rmi, "card" + std::to_string(cards.size()) + ".png"));
    }
  }
  const double bench_cpu = (bench.cpu_seconds() - cpu_before) / seconds_since(flying);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const std::vector<PropertyWatch::Snapshot> history = watch.snapshots();
  ASSERT_GT(history.size(), 1000u) << "FlightGear's PropertyListener pushed too little";
  std::vector<double> lags;
  for (const Compared& compared : compared_variables()) {
    int departed = 0;
    std::string first;
    for (const auto& [at, values] : shown) {
      const std::optional<double> behind = lag(compared, history, at, values.at(compared.variable));
      if (behind) {
        lags.push_back(*behind * 1000);
        continue;
      }
      if (departed++ == 0) first = std::to_string(values.at(compared.variable));
    }
    EXPECT_EQ(departed, 0) << compared.variable << ": " << departed << " of " << shown.size()
                           << " of the bench's values were none of FlightGear's around them; the first " << first;
  }
  EXPECT_GT(shown.size(), 300u);
  for (const Stepped& each : stepped) EXPECT_GT(each.compared, 30) << each.variable;
  std::printf("figure: %zu readings of the bench's variables, each FlightGear's own value pushed %.0f ms before "
              "(median; 10th and 90th percentiles %.0f and %.0f ms)\n",
              shown.size(), percentile(lags, 0.5), percentile(lags, 0.1), percentile(lags, 0.9));

  // The RMI's card turns as FlightGear's heading does.
  bool turned = false;
  for (std::size_t i = 1; i < cards.size(); ++i) {
    const double change = std::abs(std::remainder(cards[i].first - cards[0].first, 360.0));
    if (change < 10) continue;
    turned = true;
    EXPECT_NE(cards[i].second, cards[0].second) << "the heading changed by " << change << " degrees";
  }
  EXPECT_TRUE(turned) << "FlightGear's heading changed by less than 10 degrees in a minute";

  // Three clicks on the setting knob: FlightGear's setting up by 3 mb, its
  // indicated altitude by some 80 ft against its pressure altitude, and
  // both back on the drums.
  const json altimeter = panel_gauge(bench.port(), "TRaltimeter");
  const auto offset = [&] {
    return property(http_port, "/instrumentation/altimeter/indicated-altitude-ft") -
           property(http_port, "/instrumentation/altimeter/pressure-alt-ft");
  };
  const double setting = property(http_port, "/instrumentation/altimeter/setting-hpa"), offset_before = offset();
  for (int click = 0; click < 3; ++click) click_area(bench.port(), altimeter, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const double setting_after = property(http_port, "/instrumentation/altimeter/setting-hpa");
  EXPECT_NEAR(setting_after - setting, 3, 1e-6);
  const double raised = offset() - offset_before;
  EXPECT_GT(raised, 70);
  EXPECT_LT(raised, 100);
  std::printf("figure: three clicks raised FlightGear's setting by %.3f mb and its indicated altitude by %.1f ft\n",
              setting_after - setting, raised);
  const std::map<std::string, double> on_drums = bench_values(bench.port());
  EXPECT_NEAR(on_drums.at("baro_setting"), setting_after, 0.001) << "the setting on the drums";
  EXPECT_NEAR(on_drums.at("altitude"), property(http_port, "/instrumentation/altimeter/indicated-altitude-ft"), 20)
      << "the altitude on the drums";

  // The clock's hours-forward area steps FlightGear's clock by an hour.
  const double hour = property(http_port, "/sim/time/utc/hour");
  click_area(bench.port(), panel_gauge(bench.port(), "TRClock"), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_EQ(property(http_port, "/sim/time/utc/hour"), std::fmod(hour + 1, 24));
  EXPECT_EQ(bench_values(bench.port()).at("gmt_hours"), std::fmod(hour + 1, 24));

  // From a datagram's arrival to the first picture of a frame that took it,
  // as the page received it.
  const std::vector<Observer::Arrival> arrivals = observer.arrivals();
  std::map<std::string, Clock::time_point> came;
  for (const Observer::Arrival& arrival : arrivals) came.emplace(arrival.bytes, arrival.at);
  const auto pictures = observer.pictures();
  std::vector<double> latencies;
  for (const flightgear::CapturedDatagram& taken : flightgear::read_capture(capture)) {
    const auto arrived = came.find(taken.bytes);
    const auto shown_at = std::find_if(pictures.begin(), pictures.end(),
                                       [&](const auto& picture) { return picture.first >= taken.frame; });
    if (arrived == came.end() || shown_at == pictures.end() || shown_at->second < arrived->second) continue;
    latencies.push_back(std::chrono::duration<double, std::milli>(shown_at->second - arrived->second).count());
  }
  EXPECT_GT(latencies.size(), 1000u);
  std::printf("figure: datagram to picture on the page over %zu datagrams: median %.1f ms, 90th percentile %.1f ms\n",
              latencies.size(), percentile(latencies, 0.5), percentile(latencies, 0.9));
  std::printf("figure: the bench with FlightGear streaming and a page served: %.3f of a core (%s)\n", bench_cpu,
              other_bench != nullptr ? other_bench : "this build, under the sanitizers");
  EXPECT_TRUE(bench.running());
  flight.stop();
}

}  // namespace
