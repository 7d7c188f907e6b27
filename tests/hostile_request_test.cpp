// The live bench put on a network: hostile and broken clients, a page that
// sends too much, connections that use up the descriptors. Each runs against
// a gauge_bench process of the build, stopped by its process id.
#include <gtest/gtest.h>

#include <filesystem>
#include <boost/beast/websocket.hpp>

#include "live/panel_session.h"
#include "tests/bench_process.h"
#include "tests/hostile_requests.h"
#include "host/library.h"
#include "panel_plan/panel_modules.h"
#include "panel_plan/planned_panel.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using nlohmann::json;
using tcp = asio::ip::tcp;

TEST(HostileRequests, EachIsAnsweredAndTheBenchLivesOn) {
  support::BenchProcess bench(GAUGE_BENCH, {});
  // The callback lets the shared helper tell a bench that has ended from one that runs but no
  // longer answers.
  support::expect_hostile_requests_answered(bench.port(), [&] { return bench.running(); });
}

TEST(HostileRequests, NoPageOfAnotherSiteMayFrameTheBench) {
  support::BenchProcess bench(GAUGE_BENCH, {});
  // A page, an API answer and a path that doesn't exist: the headers must be on errors as well.
  for (const char* target : {"/", "/api/panel", "/nothing"}) {
    SCOPED_TRACE(target);
    const support::RawReply reply = support::send_raw(bench.port(), support::get_raw(target));
    EXPECT_EQ(reply.headers["Content-Security-Policy"], "frame-ancestors 'self'");
    EXPECT_EQ(reply.headers["X-Frame-Options"], "SAMEORIGIN");
    EXPECT_EQ(reply.headers["X-Content-Type-Options"], "nosniff");
  }
}

// 0xFF never occurs in UTF-8, and 0xC3 needs a continuation byte, which z is not. So both are
// written out as escapes, while z stays as it came.
TEST(HostileRequests, ErrorsQuoteWhatCameWithItsInvalidBytesEscaped) {
  support::BenchProcess bench(GAUGE_BENCH, {});
  const support::RawReply reply = support::send_raw(bench.port(), support::get_raw("/\xff\xc3z"));
  ASSERT_EQ(reply.status, 404u);
  EXPECT_EQ(json::parse(reply.body)["error"], "nothing at /\\xFF\\xC3z");
}

TEST(HostileRequests, ALogEntryKeepsTheStartOfALongBody) {
  support::BenchProcess bench(GAUGE_BENCH, {});
  // Long, but still below 64 KiB, so the click is accepted and reaches the log.
  const std::string long_body = R"({"x": 1, "y": 1, "note": ")" + std::string(60000, 'a') + "\"}";
  ASSERT_EQ(support::send_raw(bench.port(), support::post_raw("/api/click", long_body)).status, 200u);
  const json log = json::parse(support::send_raw(bench.port(), support::get_raw("/api/log")).body);
  const std::string text = log["entries"].back()["text"];
  EXPECT_LT(text.size(), 1200u);
  // The body sent x first. The entry starts with "note" because the parsed JSON is written out
  // again with its keys sorted, not copied from the request.
  EXPECT_EQ(text.substr(0, 8), R"({"note":)");
  EXPECT_NE(text.find("bytes)"), std::string::npos) << text;
}

// Opens the page's WebSocket as the page does.
std::unique_ptr<websocket::stream<tcp::socket>> open_page(asio::io_context& io, unsigned short port) {
  auto page = std::make_unique<websocket::stream<tcp::socket>>(io);
  page->next_layer().connect({asio::ip::make_address("127.0.0.1"), port});
  page->handshake("127.0.0.1:" + std::to_string(port), "/ws");
  return page;
}

TEST(HostileRequests, APageMessagePast64KiBClosesThatPageOnly) {
  support::BenchProcess bench(GAUGE_BENCH, {});
  asio::io_context io;
  const auto page = open_page(io, bench.port());
  page->text(true);
  // With an error code passed in, the bench closing the page ends the loop below instead of
  // throwing out of the test.
  beast::error_code error;
  page->write(asio::buffer(std::string(100 * 1024, 'x')), error);
  beast::flat_buffer incoming;
  // Whatever the bench sent before it read the message, then the close.
  for (int i = 0; i < 1000 && !error; ++i) page->read(incoming, error);
  // Closed by the bench, which may be while the message is still being written.
  EXPECT_TRUE(error) << "the page is still open";
  EXPECT_TRUE(bench.running());
  const auto other = open_page(io, bench.port());
  // Reading appends to the buffer, so a "hello" left over from the first page would otherwise
  // satisfy the check.
  incoming.clear();
  other->read(incoming);
  EXPECT_NE(beast::buffers_to_string(incoming.data()).find("\"hello\""), std::string::npos);
}

// Linux lists one entry for each open descriptor in this folder, so counting the entries counts
// the descriptors.
std::size_t open_descriptors(pid_t pid) {
  const std::filesystem::path folder = "/proc/" + std::to_string(pid) + "/fd";
  return std::size_t(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

// The limit is set from a measurement: a first bench shows how many descriptors it holds when
// idle, and the second gets eight more than that. Forty connections then go well past it.
TEST(HostileRequests, OutOfDescriptorsTheOldestIdleConnectionMakesRoomAndTheServerDoesNotSpin) {
  std::size_t in_use = 0;
  {
    // The inner block ends this bench before the limited one starts.
    support::BenchProcess measured(GAUGE_BENCH, {});
    in_use = open_descriptors(measured.pid());
  }
  support::BenchProcess bench(GAUGE_BENCH, {}, rlim_t(in_use + 8));
  asio::io_context io;
  std::vector<tcp::socket> idle;
  for (int i = 0; i < 40; ++i) {
    // The sockets are kept in the vector to stay open. Connecting can succeed before the bench
    // accepts, as the system completes the handshake for a listening socket.
    idle.emplace_back(io);
    idle.back().connect({asio::ip::make_address("127.0.0.1"), bench.port()});
  }
  // Measured over two seconds, so the bound of 1.2 is 60 % of one core.
  const double before = bench.cpu_seconds();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  // The panel's own frames take a share of a core; a server retrying a
  // failed accept at once takes all of it.
  EXPECT_LT(bench.cpu_seconds() - before, 1.2) << "the network thread spins";
  // Sent while all forty client sockets are still held, so the bench has to find a descriptor for
  // it.
  EXPECT_EQ(support::send_raw(bench.port(), support::get_raw("/api/panel")).status, 200u);
  EXPECT_TRUE(bench.running());
}

// The session needs an outlet for its pictures and texts; this one drops them.
struct Discard : live::Outlet {
  void send_picture(std::shared_ptr<const std::string>) override {}
  void send_text(std::shared_ptr<const std::string>) override {}
};

TEST(HostileRequests, AFullRecordingStopsAndSaysSo) {
  Discard pages;
  live::PanelSession session(tools::row_plan({"clock_gauge"}), {}, pages);
  session.record(true);
  const std::vector<host::scenario::Action> set = {host::scenario::SetVariable{"heading", 90}};
  // Five more than fit: the count must stop at the most, and the recording must switch itself off.
  for (std::size_t i = 0; i < live::PanelSession::most_recorded_events + 5; ++i) session.applied("variables", {}, set);
  const json recording = session.recording_json();
  EXPECT_EQ(recording["recording"], false);
  EXPECT_EQ(recording["events"], live::PanelSession::most_recorded_events);
  const std::vector<live::LogEntry> log = session.log().since(0);
  const bool said = std::any_of(log.begin(), log.end(), [](const live::LogEntry& entry) {
    return entry.kind == "recording" && entry.text.find("full") != std::string::npos;
  });
  EXPECT_TRUE(said);
  // What was kept still saves.
  EXPECT_NE(session.recorded_scenario()().find("heading"), std::string::npos);
}

// Works on a copy of the module in a temporary folder, so the one in the build is never moved.
TEST(HostileRequests, AResetThatCannotBuildThePanelLeavesASessionThatSaysSoAndTriesAgain) {
  // A module that goes from under the bench between two resets.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "reset_without_module";
  std::filesystem::create_directories(folder);
  const std::filesystem::path module = folder / host::module_file_name("clock_gauge");
  // Overwriting lets the test start even if an earlier run left its copy behind.
  std::filesystem::copy_file(tools::module_path("clock_gauge"), module,
                             std::filesystem::copy_options::overwrite_existing);
  Discard pages;
  live::PanelSession session(tools::row_plan({module.string()}), {}, pages);
  // Renamed, not deleted, so that the same file can be put back for the second reset.
  std::filesystem::rename(module, folder / "away");
  EXPECT_ANY_THROW(session.control({.reset = true}));
  session.tick();  // no panel, no frame, no fault
  // With no panel, asking for it or its description must throw a HostError, not hand out something
  // stale.
  EXPECT_THROW(session.panel(), host::HostError);
  EXPECT_THROW(session.description(), host::HostError);
  std::filesystem::rename(folder / "away", module);
  // The same session object recovers once the module is back, with no need to make a new one.
  session.control({.reset = true});
  EXPECT_EQ(session.description()["gauges"].size(), 1u);
  std::filesystem::remove_all(folder);
}

}  // namespace
