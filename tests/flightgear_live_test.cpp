// The bench flown by a real FlightGear: fgfs headless as the project ships
// it (flightgear/*.options), streaming to the bench through a relay of the
// test's own that notes when each datagram came, a page on the bench's
// WebSocket that notes when each picture went out, and FlightGear's own
// HTTP interface read beside the bench's. Every process is started here and
// stopped by its process id. Without FlightGear installed it is skipped,
// unless GAUGES_REQUIRE_FLIGHTGEAR=1 says it must run.
//
// It prints the figures of a flight: FlightGear's start to its first live
// datagram, a datagram's arrival to the picture of it pushed to the page
// (median and 90th percentile), and the processor the bench used.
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

// What the test compares, read from FlightGear at one moment.
struct Reading {
  Clock::time_point at;
  std::map<std::string, double> values;
};

Reading read_flightgear(unsigned short http_port) {
  Reading reading{Clock::now(), {}};
  const auto get = [&](const char* path) { return property(http_port, path); };
  const double true_heading = get("/orientation/heading-deg");
  reading.values["heading"] = get("/orientation/heading-magnetic-deg");
  reading.values["vor1_radial"] = get("/instrumentation/nav[0]/radials/actual-deg");
  reading.values["vor2_bearing"] = get("/instrumentation/nav[1]/heading-deg") - true_heading;
  reading.values["dme1_distance"] = get("/instrumentation/dme[0]/indicated-distance-nm");
  reading.values["adf_bearing"] = get("/instrumentation/adf[0]/indicated-bearing-deg");
  reading.values["altitude"] = get("/instrumentation/altimeter/indicated-altitude-ft");
  reading.values["gmt"] = get("/sim/time/utc/hour") * 3600 + get("/sim/time/utc/minute") * 60 +
                          get("/sim/time/utc/second");
  return reading;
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

bool angle(const std::string& name) { return name != "dme1_distance" && name != "altitude" && name != "gmt"; }

// Whether the bench's value is FlightGear's at a moment between the two
// readings, or up to two frames before the first (the stream's period and
// the bench's frame): it lies between them, widened by what FlightGear
// changes in two frames at the rate they show, and by the precision the
// protocol writes.
bool follows(const std::string& name, double bench, double before, double after, double seconds, double precision) {
  const auto turn = [&](double value) {
    if (!angle(name)) return value - before;
    const double relative = std::fmod(value - before, 360.0);
    return relative > 180 ? relative - 360 : relative < -180 ? relative + 360 : relative;
  };
  const double b = turn(bench), a = 0, c = turn(after);
  const double widening = std::abs(c - a) / std::max(seconds, 0.05) * 0.1 + precision;
  return b >= std::min(a, c) - widening && b <= std::max(a, c) + widening;
}

const std::map<std::string, double> precisions = {
    {"heading", 0.001},     {"vor1_radial", 0.001}, {"vor2_bearing", 0.002}, {"dme1_distance", 0.002},
    {"adf_bearing", 0.001}, {"altitude", 0.02},     {"gmt", 0},
};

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
  support::BenchProcess bench(GAUGE_BENCH, {"--flightgear", "127.0.0.1:" + std::to_string(bench_udp),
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
  // The aircraft's bus, its radios and the ADF's mode settle in the first seconds.
  while (property(http_port, "/sim/time/elapsed-sec") < 8 && seconds_since(launched) < 200) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }

  // A minute of flight: the bench's variables follow FlightGear's own.
  const json rmi = panel_gauge(bench.port(), "nq52xa.TRrmi");
  ASSERT_FALSE(rmi.is_null());
  std::vector<std::pair<double, std::vector<host::Rgba>>> cards;  // the heading and the RMI's picture
  std::map<std::string, int> compared, departed;
  std::string first_departure;
  const double cpu_before = bench.cpu_seconds();
  const Clock::time_point flying = Clock::now();
  while (seconds_since(flying) < 60) {
    const Reading before = read_flightgear(http_port);
    const std::map<std::string, double> shown = bench_values(bench.port());
    const Reading after = read_flightgear(http_port);
    const double seconds = std::chrono::duration<double>(after.at - before.at).count();
    for (const auto& [name, precision] : precisions) {
      const double a = before.values.at(name), c = after.values.at(name);
      if (std::isnan(a) || std::isnan(c) || !shown.contains(name)) continue;
      ++compared[name];
      if (!follows(name, shown.at(name), a, c, seconds, precision)) {
        ++departed[name];
        if (first_departure.empty()) {
          first_departure = name + ": the bench " + std::to_string(shown.at(name)) + ", FlightGear " +
                            std::to_string(a) + " then " + std::to_string(c) + " over " + std::to_string(seconds) + " s";
        }
      }
    }
    EXPECT_EQ(shown.at("electrical_state"), 2);
    if (cards.size() < std::size_t(seconds_since(flying) / 6) + 1) {
      const std::string png = support::http_request(bench.port(), http::verb::get, "/api/panel.png").body;
      cards.emplace_back(bench_values(bench.port()).at("heading"),
                         rmi_pixels(png, rmi, "card" + std::to_string(cards.size()) + ".png"));
    }
  }
  const double bench_cpu = (bench.cpu_seconds() - cpu_before) / seconds_since(flying);
  for (const auto& [name, count] : compared) {
    EXPECT_GT(count, 20) << name << " compared too seldom";
    EXPECT_EQ(departed[name], 0) << name << " departed from FlightGear's in " << departed[name] << " of " << count
                                 << " comparisons; the first: " << first_departure;
  }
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
  const Reading before = read_flightgear(http_port);
  const std::map<std::string, double> shown = bench_values(bench.port());
  const Reading after = read_flightgear(http_port);
  EXPECT_NEAR(shown.at("baro_setting"), setting_after, 0.001) << "the setting on the drums";
  EXPECT_TRUE(follows("altitude", shown.at("altitude"), before.values.at("altitude"), after.values.at("altitude"),
                      std::chrono::duration<double>(after.at - before.at).count(), 0.02))
      << "the drums show " << shown.at("altitude") << " ft, FlightGear " << before.values.at("altitude");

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
  std::printf("figure: the bench with FlightGear streaming and a page served: %.3f of a core (this build: %s)\n",
              bench_cpu, "AddressSanitizer and UndefinedBehaviorSanitizer");
  EXPECT_TRUE(bench.running());
  flight.stop();
}

}  // namespace
