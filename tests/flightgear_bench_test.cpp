// A gauge_bench process flown by FlightGear's datagrams, as a user starts
// it (gauge_bench --flightgear), fed over UDP with the lines of the
// committed capture of a real flight: what it shows, what it ignores, how
// it takes a lost stream, and its own capture drawn again by the render tool
// to the picture it served, bit for bit.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "host/flightgear/capture.h"
#include "host/flightgear/datagram.h"
#include "host/render/png_file.h"
#include "host/scenario/scenario.h"
#include "tests/bench_process.h"
#include "tests/flightgear_support.h"
#include "tests/tool_run.h"
#include "panel_plan/flight_state.h"
#include "panel_plan/panel_file.h"

namespace {

namespace flightgear = host::flightgear;
using nlohmann::json;
namespace http = boost::beast::http;

const std::string capture_file = FIXTURE_DIRECTORY "/flightgear/honolulu.capture";

// Each question goes to the bench as a fresh HTTP request, so two answers in a row may come from
// different frames unless the bench is paused.
class FlownBench {
 public:
  // The UDP port is drawn first because the bench's arguments name it. The HTTP port is only a
  // free number: nothing in this test listens there, which the knob's check near the end relies
  // on.
  explicit FlownBench(const std::string& capture)
      : udp_port_(support::free_udp_port()),
        bench_(GAUGE_BENCH, {"--flightgear", "127.0.0.1:" + std::to_string(udp_port_), "--flightgear-http",
                             std::to_string(support::free_tcp_port()), "--flightgear-capture", capture}) {}
  unsigned short udp_port() const { return udp_port_; }
  json get(const std::string& target) { return support::http_request(bench_.port(), http::verb::get, target).parsed(); }
  support::HttpReply post(const std::string& target, const json& body) {
    return support::http_request(bench_.port(), http::verb::post, target, body.dump());
  }
  std::string picture() { return support::http_request(bench_.port(), http::verb::get, "/api/panel.png").body; }
  // A variable the bench reports as null comes back as NAN, which equals nothing and is within no
  // tolerance, so a check on it fails and a wait on it goes on. A name missing from the list also
  // fails the test.
  double variable(const std::string& name) {
    const json variables = get("/api/variables");
    for (const json& entry : variables) {
      if (entry["name"] == name) return entry["value"].is_null() ? NAN : entry["value"].get<double>();
    }
    ADD_FAILURE() << "no variable " << name;
    return NAN;
  }
  bool logged(const std::string& text) {
    const json log = get("/api/log");
    for (const json& entry : log["entries"]) {
      if (entry["text"].get<std::string>().find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::string source_state() { return get("/api/panel")["source"]["state"]; }
  bool running() const { return bench_.running(); }

 private:
  // Must stay declared before bench_: members are initialized in this order, and bench_'s
  // arguments are built from this port.
  unsigned short udp_port_;
  support::BenchProcess bench_;
};

// The datagram with its heading column made the stranger's.
std::string with_heading(const std::string& datagram, const std::string& heading) {
  // Replaces the text between the first and second commas: "12.5,87.3,4" with "123.0000" gives
  // "12.5,123.0000,4". The datagram needs at least two commas, as substr throws when the second is
  // not found.
  const std::size_t first = datagram.find(',') + 1;
  return datagram.substr(0, first) + heading + datagram.substr(datagram.find(',', first));
}

// Waits up to 4 s for what a frame or two brings.
template <typename Check>
bool soon(Check check) {
  // 80 tries 50 ms apart; the time the checks themselves take comes on top. The check runs before
  // the first sleep, so a condition that already holds costs no wait.
  for (int i = 0; i < 80; ++i) {
    if (check()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(FlightGearBench, ShowsFlightGearIgnoresStrangersAndItsCaptureReplaysToItsPictureBitForBit) {
  const std::vector<flightgear::CapturedDatagram> flight = flightgear::read_capture(capture_file);
  const std::string capture = support::temporary("bench.capture");
  FlownBench bench(capture);
  EXPECT_EQ(bench.source_state(), "waiting");
  EXPECT_EQ(bench.variable("electrical_state"), 0) << "unpowered until FlightGear is heard";

  support::DatagramSender flightgear_sender, stranger("127.0.0.2");
  // Three seconds of the flight at its own pace, with a stranger's datagram
  // beside each (a heading of 123) and one damaged datagram.
  const std::size_t first = 200, count = 60;
  // Sends datagrams 200 to 259, and 260 is kept for the return after the loss, so the fixture must
  // hold at least 261.
  for (std::size_t i = first; i < first + count; ++i) {
    flightgear_sender.send(bench.udp_port(), flight[i].bytes);
    stranger.send(bench.udp_port(), with_heading(flight[i].bytes, "123.0000"));
    // Sent after the good datagram of the same step, so the damaged one is never the last the
    // bench hears and good ones follow it.
    if (i == first + 10) flightgear_sender.send(bench.udp_port(), with_heading(flight[i].bytes, "nan"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::string& last = flight[first + count - 1].bytes;
  // The expected heading is parsed from the same text the bench received, which is why the
  // comparison can be as tight as 1e-9.
  const double heading = flightgear::parse_datagram(last).sample->values[flightgear::magnetic_heading];
  ASSERT_TRUE(soon([&] { return std::abs(bench.variable("heading") - heading) < 1e-9; })) << last;
  EXPECT_EQ(bench.source_state(), "live");
  EXPECT_EQ(bench.variable("electrical_state"), 2);
  EXPECT_TRUE(bench.logged("ignoring datagrams from 127.0.0.2, which is not FlightGear's 127.0.0.1"));
  EXPECT_TRUE(bench.logged("skipped 1 damaged FlightGear datagram (1 in all); the last: column 2 (magnetic_heading)"));

  // Paused before the frame number and the picture are read, so that both requests speak of the
  // same frame and the replay has one moment to reproduce.
  ASSERT_EQ(bench.post("/api/control", {{"paused", true}}).status, 200u);
  const std::uint64_t frame = bench.get("/api/panel")["frame"];
  const std::string served = support::temporary("bench_served.png");
  // The stream is a temporary: it is flushed and closed at the end of this statement, before
  // read_png opens the file.
  std::ofstream(served, std::ios::binary) << bench.picture();
  const std::vector<flightgear::CapturedDatagram> captured = flightgear::read_capture(capture);
  // 60 good datagrams and 1 damaged make 61: the capture keeps what FlightGear's address sent even
  // when it does not parse.
  ASSERT_EQ(captured.size(), count + 1) << "FlightGear's datagrams and the damaged one, not the stranger's";
  for (const flightgear::CapturedDatagram& datagram : captured) EXPECT_EQ(datagram.bytes.find("123.0000"), std::string::npos);
  EXPECT_EQ(captured.back().bytes, last);
  // No datagram is filed under a frame later than the paused one, so a replay up to that frame has
  // them all to take.
  EXPECT_LE(captured.back().frame, frame);

  const std::string replayed = support::temporary("bench_replayed.png");
  // The tool takes a clock time, not a frame number, so the frame is turned into seconds and then
  // into that form.
  const std::string at = host::scenario::clock_time(double(frame) * host::scenario::frame_seconds);
  const support::ToolRun run = support::run({"--flightgear-replay", capture, "--at", at, "-o", replayed});
  ASSERT_EQ(run.status, 0) << run.err;
  const host::Image live = host::render::read_png(served), again = host::render::read_png(replayed);
  ASSERT_EQ(again.width, live.width);
  ASSERT_EQ(again.height, live.height);
  // Compared inside EXPECT_TRUE so that a failure prints the time and the frame, not two pictures'
  // worth of pixels.
  EXPECT_TRUE(again.pixels == live.pixels) << "the replay at " << at << " (frame " << frame << ") differs";

  // Two seconds without a datagram: lost, and unpowered, until FlightGear
  // is heard again. The knobs' commands find no FlightGear to take them,
  // and the panel runs on.
  ASSERT_EQ(bench.post("/api/control", {{"paused", false}}).status, 200u);
  // The 4 s that soon allows leave room beyond the two seconds of silence that make the stream
  // lost.
  EXPECT_TRUE(soon([&] { return bench.source_state() == "lost"; }));
  EXPECT_EQ(bench.variable("electrical_state"), 0);
  EXPECT_TRUE(bench.logged("FlightGear is lost"));
  const json panel = bench.get("/api/panel");
  for (const json& gauge : panel["gauges"]) {
    if (gauge["name"] != "TRaltimeter") continue;
    const json& knob = gauge["areas"][1];
    // Two pixels in from the area's corner, so the click lands inside the area and not on its
    // edge.
    const json click = {{"x", knob["x"].get<int>() + 2}, {"y", knob["y"].get<int>() + 2}};
    EXPECT_EQ(bench.post("/api/click", click).parsed()["key_events"], json({65883}));
  }
  // The click's reply already carries the key event; the failed request to FlightGear shows up in
  // the log later, so it is waited for.
  EXPECT_TRUE(soon([&] { return bench.logged("cannot reach FlightGear's HTTP interface to step"); }));
  // One datagram is enough to bring the source back to live and the power back on.
  flightgear_sender.send(bench.udp_port(), flight[first + count].bytes);
  EXPECT_TRUE(soon([&] { return bench.source_state() == "live"; }));
  EXPECT_EQ(bench.variable("electrical_state"), 2);
  EXPECT_TRUE(bench.running());
}

TEST(FlightGearBench, RefusesAPortItCannotHaveAndAnAddressThatIsNotOne) {
  const unsigned short taken = support::free_udp_port();
  boost::asio::io_context io;
  // This constructor opens and binds the socket, and it holds the port until the test ends, so the
  // bench in the first row finds it taken.
  boost::asio::ip::udp::socket holding(io, {boost::asio::ip::make_address("127.0.0.1"), taken});
  // Each row holds the arguments and a part of the message they must bring. The first message
  // stops at the colon because the port after it differs from run to run.
  const std::pair<std::vector<std::string>, std::string> refusals[] = {
      {{"--flightgear", "127.0.0.1:" + std::to_string(taken)}, "cannot listen for FlightGear on UDP 127.0.0.1:"},
      {{"--flightgear", "localhost:5500"}, "ADDR an IPv4 address"},
      {{"--flightgear", "127.0.0.1:0"}, "port number from 1 to 65535"},
      {{"--flightgear", "1.2.3.4.5:5500"}, "ADDR an IPv4 address"},
      {{"--flightgear-http", "5501"}, "go with --flightgear"},
  };
  for (const auto& [arguments, said] : refusals) {
    std::string command = std::string(GAUGE_BENCH) + " --port 0";
    // The arguments reach a shell unquoted, so a new row must not contain spaces or characters the
    // shell treats specially.
    for (const std::string& argument : arguments) command += " " + argument;
    // popen hands over standard output only; this brings the error output into the same pipe.
    command += " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[512];
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) output += chunk;
    // pclose waits for the command and returns its wait status, from which WEXITSTATUS takes the
    // exit code.
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 2) << command << "\n" << output;
    EXPECT_NE(output.find(said), std::string::npos) << command << "\n" << output;
  }
}

TEST(FlightGearBench, APanelFileSaysWhereFlightGearIsAndIsRefusedWhereItSaysItWrong) {
  const std::string panel = "[panel]\nwidth = 400\nheight = 400\n[[gauge]]\nmodule = \"rmi_gauge\"\nx = 0\ny = 0\n";
  const tools::PanelPlan plan =
      tools::parse_panel(panel + "[flightgear]\naddress = \"127.0.0.1:5600\"\nhttp_port = 5601\n", "p.toml");
  // An assertion, not an expectation, because the lines after it dereference the optional.
  ASSERT_TRUE(plan.flightgear);
  EXPECT_EQ(plan.flightgear->address, "127.0.0.1");
  EXPECT_EQ(plan.flightgear->port, 5600);
  EXPECT_EQ(plan.flightgear->http_port, 5601);
  // The address may be a port alone.
  EXPECT_EQ(tools::parse_panel(panel + "[flightgear]\naddress = \"5700\"\n", "p.toml").flightgear->port, 5700);
  EXPECT_FALSE(tools::parse_panel(panel, "p.toml").flightgear) << "no [flightgear]: the stand-in's systems";

  const std::pair<const char*, const char*> wrong[] = {
      {"[flightgear]\naddress = \"fg.example:5500\"\n", "p.toml:9:11: FlightGear's address is [ADDR:]PORT"},
      {"[flightgear]\naddress = \"127.0.0.1:99999\"\n", "p.toml:9:11: FlightGear's address takes a port number"},
      {"[flightgear]\nhttp_port = 0\n", "p.toml:9:13: \"http_port\" must be a port from 1 to 65535"},
      {"[flightgear]\nport = 5500\n", "p.toml:9:1: unknown key \"port\" in [flightgear]"},
  };
  for (const auto& [table, said] : wrong) {
    try {
      tools::parse_panel(panel + table, "p.toml");
      // Reached only when parse_panel returns instead of throwing. ADD_FAILURE records the failure
      // and the loop goes on to the next table.
      ADD_FAILURE() << "took " << table;
    } catch (const host::RequestError& error) {
      EXPECT_NE(std::string(error.what()).find(said), std::string::npos) << error.what();
    }
  }
}

}  // namespace
