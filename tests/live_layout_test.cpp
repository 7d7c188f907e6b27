// The panel's layout through the live bench's API: taken and given whole,
// refused whole, gauges added and taken off the running panel, and the
// panel saved as a panel file, written back only where the bench was
// started to, and never half written.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "bench_process.h"
#include "live/live_bench.h"
#include "live/saved_panel.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using nlohmann::json;

// A failed connect or write gives an empty Reply with status 0, which is no HTTP status, so checks
// against 200 also catch a bench that is gone.
struct Reply {
  unsigned status = 0;
  std::string body;
  // Throws when the body is not JSON, an empty one included, so a request that got no answer ends
  // the test here instead of comparing against null.
  json parsed() const { return json::parse(body); }
};

// One request over a connection of its own, read to the end before it returns. Errors come back
// through error_code rather than as exceptions, which the saving thread of the last test needs: an
// exception leaving a std::thread ends the whole process.
Reply request(unsigned short port, http::verb verb, const std::string& target, const std::string& body = "",
              const std::string& origin = "") {
  asio::io_context io;
  beast::tcp_stream stream(io);
  beast::error_code error;
  stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), error);
  if (error) return {};
  http::request<http::string_body> message{verb, target, 11};
  // HTTP/1.1, the 11 above, requires a Host field, and it carries the port because the bench does
  // not listen on the default one.
  message.set(http::field::host, "127.0.0.1:" + std::to_string(port));
  if (!origin.empty()) message.set(http::field::origin, origin);
  message.set(http::field::content_type, "application/json");
  message.body() = body;
  // Sets Content-Length from the body, so it has to come after the body is filled in.
  message.prepare_payload();
  http::write(stream, message, error);
  if (error) return {};
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> reply;
  // Replaces the parser's default limit; a longer body makes the read fail, and the reply then has
  // status 0.
  reply.body_limit(16 * 1024 * 1024);
  http::read(stream, buffer, reply, error);
  if (error && error != http::error::end_of_stream) return {};
  return {reply.get().result_int(), reply.get().body()};
}

// Binary, so the bytes compare exactly with what was written. A file that cannot be opened reads
// as an empty string, the same as an empty file.
std::string read_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Emptied first, so files left from an earlier run cannot upset the tests that count the folder's
// entries. The path ends in a slash, and callers append a file name directly.
std::string scratch_folder(const std::string& name) {
  const std::string folder = ::testing::TempDir() + name + "/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// The build's four gauges on a panel with room to move them.
tools::PanelPlan roomy_plan() {
  // A width and height of 0 ask for the gauge's own size: the altimeter given as {260, 10, 0, 0}
  // is reported as 147 x 149. The places leave gaps, as the first gauge is 229 wide and ends at
  // 239, and the altimeter ends at 407, before the clock at 420.
  return {1000, 500,
          {{"rmi_gauge", "nq52xa.TRrmi", {10, 10, 0, 0}, ""},
           {"altimeter_gauge", "TRaltimeter", {260, 10, 0, 0}, ""},
           {"clock_gauge", "TRClock", {420, 10, 0, 0}, ""},
           {"ins_gauge", "", {600, 10, 0, 0}, ""}}};
}

// A live bench inside the test process, served from a second thread while the test talks to it
// over HTTP. Without a panel_file it has nowhere to save to.
class Bench {
 public:
  // Port 0 lets the system pick a free port, so the requests ask bench_.port() for the real one.
  explicit Bench(tools::PanelPlan plan, std::string panel_file = {})
      : bench_({std::move(plan), {}, "127.0.0.1", 0, std::move(panel_file)}), serving_([this] { bench_.run(); }) {}
  // stop() makes run() return, and only then can join() finish. Destroying a thread that is still
  // joinable would call std::terminate.
  ~Bench() {
    bench_.stop();
    serving_.join();
  }
  Reply get(const std::string& target) { return request(bench_.port(), http::verb::get, target); }
  Reply put(const json& layout) { return request(bench_.port(), http::verb::put, "/api/layout", layout.dump()); }
  // The body carries no layout: what is saved is the panel as the bench holds it at that moment.
  Reply save() { return request(bench_.port(), http::verb::post, "/api/layout/save", "{}"); }
  json layout() { return get("/api/layout").parsed(); }
  unsigned short port() const { return bench_.port(); }

 private:
  // Declared before serving_, because members are built in this order and the thread uses bench_
  // as soon as it starts.
  live::LiveBench bench_;
  std::thread serving_;
};

// Returns a reference into the layout, so callers change the gauge in place. A name that is not
// there throws, which fails the test with that name.
json& gauge_in(json& layout, const std::string& name) {
  for (json& gauge : layout["gauges"]) {
    if (gauge["name"] == name) return gauge;
  }
  throw std::runtime_error("no gauge " + name);
}

TEST(LiveLayout, APutLayoutMovesAndScalesTheRunningGaugesAndTheirAreasFollow) {
  Bench bench(roomy_plan());
  json layout = bench.layout();
  ASSERT_EQ(layout["width"], 1000);
  ASSERT_EQ(layout["gauges"].size(), 4u);
  EXPECT_EQ(gauge_in(layout, "TRaltimeter"),
            (json{{"module", "altimeter_gauge"}, {"name", "TRaltimeter"}, {"x", 260}, {"y", 10}, {"width", 147},
                  {"height", 149}}));
  gauge_in(layout, "TRaltimeter")["x"] = 360;
  gauge_in(layout, "TRaltimeter")["width"] = 294;
  gauge_in(layout, "TRaltimeter")["height"] = 298;
  const Reply put = bench.put(layout);
  ASSERT_EQ(put.status, 200u) << put.body;
  // The answer is the layout now in force, in the same form as GET gives it, so both can be
  // compared whole with what was sent.
  EXPECT_EQ(put.parsed(), layout);
  EXPECT_EQ(bench.layout(), layout);
  // The setting knob's left half, (3, 115, 15, 25) of its own pixels, twice the size at the new place.
  const json panel = bench.get("/api/panel").parsed();
  for (const json& gauge : panel["gauges"]) {
    if (gauge["name"] != "TRaltimeter") continue;
    // The gauge stands at (360, 10) at twice its size: 360 + 2 * 3 = 366, 10 + 2 * 115 = 240, and
    // the width is 2 * 15 = 30.
    EXPECT_EQ(gauge["areas"][0]["x"], 366);
    EXPECT_EQ(gauge["areas"][0]["y"], 240);
    EXPECT_EQ(gauge["areas"][0]["width"], 30);
  }
  // One pixel in from the area's corner at (366, 240). It goes back to the gauge's own pixel (3,
  // 115), so the click is scaled as well as the drawing.
  const Reply click = request(bench.port(), http::verb::post, "/api/click", json{{"x", 367}, {"y", 241}}.dump());
  EXPECT_EQ(click.parsed()["key_events"], json::array({65884}));
}

TEST(LiveLayout, ALayoutWithAnythingWrongIsRefusedWholeAndThePanelStaysAsItWas) {
  Bench bench(roomy_plan());
  const json before = bench.layout();
  // Each case starts from a fresh copy of the untouched layout, so faults do not add up from one
  // case to the next.
  const auto with = [&](const std::function<void(json&)>& change) {
    json layout = before;
    gauge_in(layout, "TRClock")["x"] = 700;  // a change of its own, refused with the fault
    change(layout);
    return layout;
  };
  // The third field is a piece of the error text, searched for rather than compared whole. Gauges
  // are numbered from 1 in the order of the layout: TRaltimeter is gauge 2, TRClock gauge 3, and
  // the copy pushed onto the end gauge 5. At x = 900 the altimeter would reach 900 + 147 = 1047 on
  // a panel 1000 wide.
  const struct {
    std::string what;
    json layout;
    std::string says;
  } cases[] = {
      {"a gauge outside the panel", with([](json& l) { gauge_in(l, "TRaltimeter")["x"] = 900; }),
       "gauge 2 (TRaltimeter): the gauge at (900, 10) of 147 x 149 pixels lies outside the panel of 1000 x 500"},
      {"a size of 0", with([](json& l) { gauge_in(l, "TRaltimeter")["width"] = 0; }),
       "gauge 2: \"width\" must be a whole number of pixels from 1 to 16384, not 0"},
      {"a gauge beyond a panel's bound", with([](json& l) { gauge_in(l, "TRaltimeter")["height"] = 16385; }),
       "\"height\" must be a whole number of pixels from 1 to 16384, not 16385"},
      {"a panel beyond the bound", with([](json& l) { l["width"] = 1e20; }), "the panel's \"width\" must be"},
      {"a panel of no size", with([](json& l) { l["height"] = 0; }), "the panel's \"height\" must be"},
      {"a place before the panel", with([](json& l) { gauge_in(l, "TRaltimeter")["y"] = -1; }),
       "\"y\" must be a whole number of pixels from 0"},
      {"an unknown module", with([](json& l) { gauge_in(l, "TRaltimeter")["module"] = "../../bin/sh"; }),
       "gauge 2: unknown module \"../../bin/sh\" (the bench can load: rmi_gauge, altimeter_gauge, clock_gauge, "
       "ins_gauge"},
      {"a gauge its module does not hold", with([](json& l) { gauge_in(l, "TRaltimeter")["name"] = "TRrmi"; }),
       "gauge 2: altimeter_gauge holds no gauge \"TRrmi\" (it holds \"TRaltimeter\")"},
      {"a gauge twice", with([](json& l) { l["gauges"].push_back(l["gauges"][1]); }),
       "gauge 5 (TRaltimeter): on the panel twice: a gauge loads once per panel (it is gauge 2 too)"},
      {"no gauge", with([](json& l) { l["gauges"] = json::array(); }), "a panel holds one gauge at least"},
      {"an unknown key", with([](json& l) { gauge_in(l, "TRaltimeter")["scale"] = 2; }),
       "gauge 2: unknown key \"scale\""},
      {"a place that is not a number", with([](json& l) { gauge_in(l, "TRaltimeter")["x"] = "260"; }),
       "\"x\" must be a whole number of pixels from 0 to 16384, not \"260\""},
      {"not a layout", json::array({1, 2}), "a layout is {\"width\", \"height\", \"gauges\""},
  };
  for (const auto& c : cases) {
    const Reply refused = bench.put(c.layout);
    EXPECT_EQ(refused.status, 400u) << c.what;
    const std::string error = refused.parsed().value("error", "");
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    // Compares the whole layout, so it also shows that the clock's valid move to 700 was not
    // carried out on its own.
    EXPECT_EQ(bench.layout(), before) << c.what;
  }
  // Every fault is said, not the first alone.
  json two_faults = with([](json& l) {
    gauge_in(l, "TRaltimeter")["x"] = 900;
    gauge_in(l, "TRClock")["module"] = "nothing";
  });
  const std::string body = bench.put(two_faults).parsed().value("error", "");
  EXPECT_NE(body.find("gauge 2 (TRaltimeter)"), std::string::npos) << body;
  EXPECT_NE(body.find("gauge 3: unknown module \"nothing\""), std::string::npos) << body;
}

TEST(LiveLayout, AGaugeTakenOffIsKilledAndOneAddedRunsAndTakesClicksAtItsOwnSize) {
  Bench bench(tools::PanelPlan{500, 400, {{"rmi_gauge", "", {10, 10, 0, 0}, ""}}});
  const json catalogue = bench.get("/api/gauges").parsed();
  EXPECT_EQ(catalogue["saves_to"], nullptr);
  // Searches the catalogue, which also lists gauges the panel does not hold, such as the altimeter
  // here. Both returns must have the type json for the lambda's type to be deduced, hence
  // json(nullptr) for a name not found.
  const auto listed = [&](const std::string& name) {
    for (const json& gauge : catalogue["gauges"]) {
      if (gauge["name"] == name) return gauge;
    }
    return json(nullptr);
  };
  EXPECT_EQ(listed("nq52xa.TRrmi"), (json{{"module", "rmi_gauge"}, {"name", "nq52xa.TRrmi"}, {"width", 229},
                                           {"height", 330}}));
  ASSERT_EQ(listed("TRaltimeter")["width"], 147);

  // A click plays the knob's sound, which its kill routine stops.
  request(bench.port(), http::verb::post, "/api/click", json{{"x", 52}, {"y", 257}}.dump());
  // Leaving the first gauge out is what takes it off. The new one gives no name, and the bench
  // fills in TRaltimeter, as checked below. The extra pair of braces round the gauge makes
  // "gauges" an array of one object.
  json layout = {{"width", 500},
                 {"height", 400},
                 {"gauges", {{{"module", "altimeter_gauge"}, {"x", 300}, {"y", 200}, {"width", 147}, {"height", 149}}}}};
  ASSERT_EQ(bench.put(layout).status, 200u);
  const auto stopped = [&] {
    const json log = bench.get("/api/log").parsed();
    for (const json& entry : log["entries"]) {
      if (entry["text"] == "a gauge taken off the panel stopped its sound") return true;
    }
    return false;
  };
  // The log entry may come after the answer to the PUT, so it is polled for up to 100 times 20 ms,
  // about two seconds, before the check below decides.
  for (int i = 0; i < 100 && !stopped(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(stopped()) << bench.get("/api/log").body;
  EXPECT_EQ(bench.layout()["gauges"][0]["name"], "TRaltimeter");
  // Installed and initialised: its knob sends the barometric setting's key event.
  const Reply click = request(bench.port(), http::verb::post, "/api/click", json{{"x", 304}, {"y", 316}}.dump());
  EXPECT_EQ(click.parsed()["key_events"], json::array({65884})) << click.body;
  // And a reset builds the panel as laid out last.
  request(bench.port(), http::verb::post, "/api/control", R"({"reset": true})");
  // The panel the bench was started with held only the other gauge, so a reset to the starting
  // plan would show here.
  EXPECT_EQ(bench.layout()["gauges"][0]["name"], "TRaltimeter");
}

TEST(LiveLayout, SavingWritesThePanelFileBackOnlyWhereTheBenchWasStartedToAndItReadsBackAsLaidOut) {
  const std::string folder = scratch_folder("live_layout_save");
  const std::string file = folder + "panel.toml";
  const std::string original = "# my panel\n[panel]\nwidth = 1000\nheight = 500\n\n[[gauge]]\nmodule = \"rmi_gauge\"\n"
                               "x = 10\ny = 10\n\n[[gauge]]\nmodule = \"clock_gauge\"\nx = 300\ny = 10\n";
  std::ofstream(file, std::ios::binary) << original;
  {
    // Started from the file's plan but not told the file's path. The layout can still be changed,
    // but saving is refused with 403. The block ends this bench before the next one starts on the
    // same file.
    Bench unwritable(tools::read_panel_file(file));
    json layout = unwritable.layout();
    gauge_in(layout, "TRClock")["x"] = 400;
    ASSERT_EQ(unwritable.put(layout).status, 200u);
    const Reply refused = unwritable.save();
    EXPECT_EQ(refused.status, 403u);
    EXPECT_NE(refused.parsed().value("error", "").find("without --panel FILE --editable"), std::string::npos)
        << refused.body;
    EXPECT_EQ(read_text(file), original);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  }
  // The file is used twice: read for the plan, and passed again as the place to save to.
  Bench editable(tools::read_panel_file(file), file);
  EXPECT_EQ(editable.get("/api/gauges").parsed()["saves_to"], file);
  json layout = editable.layout();
  gauge_in(layout, "TRClock")["x"] = 420;
  gauge_in(layout, "TRClock")["width"] = 200;
  gauge_in(layout, "TRClock")["height"] = 200;
  ASSERT_EQ(editable.put(layout).status, 200u);
  EXPECT_EQ(read_text(file), original) << "a layout is written only when saved";
  const Reply saved = editable.save();
  ASSERT_EQ(saved.status, 200u) << saved.body;
  // The saved bytes are the very text the bench serves as its layout, which the kill test below
  // relies on to know what a save may write.
  EXPECT_EQ(read_text(file), editable.get("/api/layout.toml").body);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file is left";
  const tools::PanelPlan read_back = tools::read_panel_file(file);
  EXPECT_EQ(read_back.width, 1000);
  ASSERT_EQ(read_back.gauges.size(), 2u);
  EXPECT_EQ(read_back.gauges[1].module, "clock_gauge");
  EXPECT_EQ(read_back.gauges[1].name, "TRClock");
  EXPECT_EQ(read_back.gauges[1].box, (host::Box{420, 10, 200, 200}));
  EXPECT_EQ(read_back.gauges[0].box, (host::Box{10, 10, 229, 330})) << "a gauge at its own size keeps its size";
}

TEST(SavedPanel, WhatAPanelFileHoldsReadsBackAsItWasWhateverItsStringsHold) {
  // The path holds a double quote, a backslash and three single quotes, the characters that end or
  // escape TOML's string forms, so writing it between plain quotes would not read back. The box's
  // four numbers differ, so swapped keys would show.
  tools::PanelPlan plan{640, 350,
                        {{"/tmp/a \"quoted\" \\ path/with '''three'''/rmi_gauge.so", "nq52xa.TRrmi", {1, 2, 30, 40}, ""},
                         {"altimeter_gauge", "TRaltimeter", {100, 0, 149, 149}, ""}},
                        tools::FlightGearLink{"192.168.1.4", 5600, 5601, ""}};
  const tools::PanelPlan read = tools::parse_panel(live::panel_file_text(plan), "saved.toml");
  EXPECT_EQ(read.width, 640);
  EXPECT_EQ(read.height, 350);
  ASSERT_EQ(read.gauges.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(read.gauges[i].module, plan.gauges[i].module);
    EXPECT_EQ(read.gauges[i].name, plan.gauges[i].name);
    EXPECT_EQ(read.gauges[i].box, plan.gauges[i].box);
  }
  // Asserted, not just expected, because the lines below dereference it.
  ASSERT_TRUE(read.flightgear);
  EXPECT_EQ(read.flightgear->address, "192.168.1.4");
  EXPECT_EQ(read.flightgear->port, 5600);
  EXPECT_EQ(read.flightgear->http_port, 5601);
}

TEST(SavedPanel, AFileThatCannotBeWrittenIsSaidAndTheOldOneStays) {
  const std::string folder = scratch_folder("saved_panel_unwritable");
  // The parent folder does not exist and is not created: the count at the end finds only
  // panel.toml.
  EXPECT_THROW(live::write_panel_file(folder + "no such folder/panel.toml", "x"), std::runtime_error);
  // A folder where the file should be: the rename fails, the folder stays and nothing is left beside it.
  std::filesystem::create_directories(folder + "panel.toml/inside");
  try {
    live::write_panel_file(folder + "panel.toml", "[panel]\n");
    ADD_FAILURE() << "written over a folder";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("cannot save the panel to " + folder + "panel.toml"), std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder + "panel.toml/inside"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

// A bench killed while it saves, again and again at other moments: the file
// is always the old panel or the new one, whole.
TEST(SavedPanel, ABenchKilledWhileSavingLeavesTheOldFileOrTheNewOneWhole) {
  const std::string folder = scratch_folder("saved_panel_killed");
  const std::string file = folder + "panel.toml";
  std::ofstream(file, std::ios::binary) << "[panel]\nwidth = 1000\nheight = 500\n\n[[gauge]]\nmodule = \"clock_gauge\"\n"
                                           "x = 0\ny = 0\n";
  // A fixed seed draws the same waiting times on each run, though where in a save the kill lands
  // still depends on the machine.
  std::mt19937 random(26);
  std::set<std::string> seen;
  // Each round starts its bench from the file the last kill left, so that file must also load.
  for (int round = 0; round < 6; ++round) {
    const std::string before = read_text(file);
    // Every text the file may hold after this round. The old one counts, as the kill can come
    // before the first save is finished.
    std::set<std::string> saved = {before};
    {
      // A process of its own, because a kill in the middle of a write cannot be tried on a bench
      // that shares the test's process.
      support::BenchProcess bench(GAUGE_BENCH, {"--panel", file, "--editable"});
      std::atomic<bool> killed = false;
      std::thread saving([&] {
        // x goes 0, 7, ... 798, then 5, and stays under 800, so the gauge of 150 ends before 950
        // and fits the panel of 1000. With y set to the round, the texts keep changing and an old
        // file can be told from a new one.
        for (int x = 0; !killed; x = (x + 7) % 800) {
          const json layout = {{"width", 1000},
                               {"height", 500},
                               {"gauges", {{{"module", "clock_gauge"}, {"x", x}, {"y", round}, {"width", 150},
                                            {"height", 150}}}}};
          if (request(bench.port(), http::verb::put, "/api/layout", layout.dump()).status != 200) break;
          const Reply answer = request(bench.port(), http::verb::get, "/api/layout.toml");
          // Noted before the save is asked for: a save can reach the disk although the bench dies
          // before it answers, and its text must be known by then.
          if (answer.status == 200) saved.insert(answer.body);
          request(bench.port(), http::verb::post, "/api/layout/save", "{}");
        }
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution(50, 400)(random)));
      // Killed before the flag is set, so the saving thread is still sending requests when the
      // bench dies. The flag, or a failed PUT, then ends its loop.
      bench.crash();
      killed = true;
      // Only after the join may this thread read saved, which has no lock.
      saving.join();
    }
    const std::string after = read_text(file);
    EXPECT_TRUE(saved.contains(after)) << "round " << round << ": " << after;
    EXPECT_NO_THROW(tools::parse_panel(after, file)) << after;
    seen.insert(after);
  }
  // Had no save ever reached the file, each round would find the first text again and the checks
  // above would pass without testing anything.
  EXPECT_GT(seen.size(), 1u) << "the saves were written";
}

}  // namespace
