// The live bench as a script drives it: a bench on a free port, asked
// through its HTTP API and WebSocket with Boost.Beast's client.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>
#include <thread>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "host/render/panel_picture.h"
#include "host/render/png_file.h"
#include "host/scenario/scenario.h"
#include "host/winapi_standin/standin.h"
#include "host/error.h"
#include "host/simulation/systems.h"
#include "live/live_bench.h"
#include "live/origin.h"
#include "live/page_queue.h"
#include "live/panel_session.h"
#include "live/variables_json.h"
#include "tools/render_command.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;

// What a test looks at in an HTTP answer. The body stays text until parsed() is called, which
// throws on anything but JSON, so a test of a plain refusal or of a binary body reads status and
// body directly.
struct Reply {
  unsigned status;
  std::string body;
  json parsed() const { return json::parse(body); }
};

// Both fields may stay empty: an empty origin sends no Origin header at all, as a script does,
// while a filled one makes the request look like one from a page of that site.
struct Headers {
  std::string origin;
  std::string host;  // empty: the bench's own address
};

// One request to a bench on that port, as a script sends it.
Reply request_to(unsigned short port, http::verb verb, const std::string& target, const std::string& body = "",
                 const Headers& headers = {}, const std::string& address = "127.0.0.1") {
  // Each call has its own io_context and connection and blocks until the answer is read, so
  // several threads of a test may send requests at once without sharing anything here.
  asio::io_context io;
  beast::tcp_stream stream(io);
  stream.connect(tcp::endpoint(asio::ip::make_address(address), port));
  http::request<http::string_body> message{verb, target, 11};
  message.set(http::field::host, headers.host.empty() ? "127.0.0.1:" + std::to_string(port) : headers.host);
  if (!headers.origin.empty()) message.set(http::field::origin, headers.origin);
  if (verb == http::verb::post) message.set(http::field::content_type, "application/json");
  message.body() = body;
  // Works out Content-Length from the body, so it has to come after the body is set and before the
  // write.
  message.prepare_payload();
  http::write(stream, message);
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> reply;
  // Beast's parser gives up on a body past its limit. 16 * 1024 * 1024 = 16777216 bytes leaves
  // room for large answers, such as a PNG of the whole panel.
  reply.body_limit(16 * 1024 * 1024);
  beast::error_code error;
  http::read(stream, buffer, reply, error);
  // An end of stream is let pass; any other error fails the test but does not end it, and what was
  // parsed until then is still returned. The caller may therefore report a wrong status as well.
  EXPECT_FALSE(error && error != http::error::end_of_stream) << error.message();
  return {reply.get().result_int(), reply.get().body()};
}

// One bench serves the whole suite, so values, pause, lighting and log carry over from test to
// test. A test here compares with what it read itself a moment earlier, or sets the state it needs
// first, and one that pauses the frames sets them running again before it ends.
class LiveBenchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Port 0 lets the system pick a free port, which port() then gives. The address is taken in
    // the constructor, so requests may be sent as soon as it returns, even if the serving thread
    // has not yet reached run().
    bench_ =
        new live::LiveBench({tools::row_plan({}), {tools::parse_flight_setting("vor1_radial=40")}, "127.0.0.1", 0});
    serving_ = new std::thread([] { bench_->run(); });
  }
  static void TearDownTestSuite() {
    // The order matters: stop() lets run() return, join() waits until the thread has left it, and
    // only then may the bench that the thread was using be deleted.
    bench_->stop();
    serving_->join();
    delete serving_;
    delete bench_;
  }

  static std::string own_host() { return "127.0.0.1:" + std::to_string(bench_->port()); }

  static Reply request(http::verb verb, const std::string& target, const std::string& body = "", Headers headers = {}) {
    return request_to(bench_->port(), verb, target, body, headers);
  }
  static Reply get(const std::string& target) { return request(http::verb::get, target); }
  static Reply post(const std::string& target, const json& body) {
    return request(http::verb::post, target, body.dump());
  }

  // Looks the name up in the list the API gives. For an unknown name it returns a text instead of
  // throwing, so that a comparison with a number fails with a message that says why.
  static json variable(const std::string& name) {
    const json variables = get("/api/variables").parsed();
    for (const json& entry : variables) {
      if (entry["name"] == name) return entry["value"];
    }
    return "no such variable";
  }
  // Asks for the panel anew on each call, so it follows a changed layout. The result is null when
  // no gauge has that name.
  static json gauge(const std::string& name) {
    const json panel = get("/api/panel").parsed();
    for (const json& entry : panel["gauges"]) {
      if (entry["name"] == name) return entry;
    }
    return nullptr;
  }
  // The middle in whole pixels, a point well inside the area whichever way its edges are rounded:
  // x 15 and width 50 give 15 + 50 / 2 = 40.
  static json centre_of(const json& area) {
    return {{"x", area["x"].get<int>() + area["width"].get<int>() / 2},
            {"y", area["y"].get<int>() + area["height"].get<int>() / 2}};
  }

  // Static, because the suite's set-up and tear-down run without a fixture object, and each test
  // gets a fixture object of its own.
  static live::LiveBench* bench_;
  static std::thread* serving_;
};

live::LiveBench* LiveBenchTest::bench_ = nullptr;
std::thread* LiveBenchTest::serving_ = nullptr;

TEST_F(LiveBenchTest, DescribesThePanelWithEveryGaugeAndItsAreasInPanelPixels) {
  const json panel = get("/api/panel").parsed();
  ASSERT_EQ(panel["gauges"].size(), 4u);
  const json rmi = gauge("nq52xa.TRrmi");
  EXPECT_EQ(rmi["module"], "rmi_gauge");
  ASSERT_EQ(rmi["areas"].size(), 2u);
  // The RMI's left knob box (15, 220, 50, 50) on its own pixels, placed with the gauge.
  EXPECT_EQ(rmi["areas"][0], (json{{"x", rmi["x"].get<int>() + 15},
                                   {"y", rmi["y"].get<int>() + 220},
                                   {"width", 50},
                                   {"height", 50},
                                   {"cursor", 5},
                                   {"name", "rmi area 1, press"}}));
  // Each area is named by the key event it sends, the host's or its
  // handler's; the halves of a knob name each other.
  const struct {
    const char* gauge;
    // An index from 0, whereas the names and the knob's numbers count from 1: index 3 is
    // "altimeter area 4", and its knob has area 4 for up and area 3 for down.
    std::size_t area;
    const char* name;
    json knob;
  } areas[] = {
      {"TRaltimeter", 0, "barometric setting down", {{"up", 2}, {"down", 1}}},
      {"TRaltimeter", 3, "altimeter area 4, turn up", {{"up", 4}, {"down", 3}}},
      {"TRClock", 2, "GMT minutes back", {{"up", 4}, {"down", 3}}},
      {"TRClock", 5, "clock area 6, turn up", {{"up", 6}, {"down", 5}}},
      {"TRClock", 8, "clock area 9, press", nullptr},
  };
  for (const auto& area : areas) {
    const json described = gauge(area.gauge)["areas"][area.area];
    EXPECT_EQ(described["name"], area.name) << described;
    // The key is looked for first because reading a missing key of a const json is not allowed. An
    // area without a knob is compared as null, which is what the clock's area 9 expects.
    EXPECT_EQ(described.contains("knob") ? described["knob"] : json(nullptr), area.knob) << described;
  }
  // Widths and heights are added to the positions, so this holds the right and bottom edges of
  // each gauge within the panel.
  for (const json& placed : panel["gauges"]) {
    EXPECT_LE(placed["x"].get<int>() + placed["width"].get<int>(), panel["width"].get<int>());
    EXPECT_LE(placed["y"].get<int>() + placed["height"].get<int>(), panel["height"].get<int>());
  }
}

TEST_F(LiveBenchTest, SetsVariablesAsTheRenderToolParsesThemAndRefusesAWholeRequestForOneBadValue) {
  // Three forms of a value in one request: a number with its unit, a bare number as text, and a
  // pressure whose unit has to be converted.
  const Reply set =
      post("/api/variables", {{"altitude", "12390ft"}, {"heading", "287"}, {"baro_setting", "29.92inHg"}});
  ASSERT_EQ(set.status, 200u) << set.body;
  EXPECT_EQ(variable("altitude"), 12390);
  EXPECT_EQ(variable("heading"), 287);
  // The setting is read back in the bench's own unit, not the one it was given in: 29.92 *
  // 33.8638866667 is about 1013.207. The small tolerance allows for rounding in the conversion.
  EXPECT_NEAR(variable("baro_setting").get<double>(), 29.92 * 33.8638866667, 1e-9);

  struct Case {
    std::string body;
    const char* says;
  };
  // Several bodies put a good altitude of 1000 beside a bad entry. If a request were applied entry
  // by entry without being undone, the altitude read after the loop would be 1000 and not 12390.
  const Case refusals[] = {
      {R"({"altitude": 1000, "airspeed": "120kt"})", "unknown flight variable \"airspeed\""},
      {R"({"altitude": "1000parsecs"})", "unknown unit \"parsecs\""},
      {R"({"altitude": "high"})", "\"high\" is not a number"},
      {R"({"altitude": true})", "must be a number or a string"},
      // The host refuses the status word after the altitude is set: the altitude goes back.
      {R"({"altitude": 1000, "nav1_status": 1.5, "electrical_state": 0})", "nav1_status takes a whole number"},
      {R"({"altitude": 1000, "electrical_state": 1, "et_running": 2.5})", "et_running takes a whole number"},
      {R"(["altitude", 1000])", "must be an object"},
      {R"({"altitude": 1000)", "malformed JSON"},
  };
  for (const Case& refusal : refusals) {
    // Sent as raw text and not through post(), which takes a json value and so could not send the
    // malformed body.
    const Reply reply = request(http::verb::post, "/api/variables", refusal.body);
    EXPECT_EQ(reply.status, 400u) << refusal.body;
    EXPECT_NE(reply.parsed()["error"].get<std::string>().find(refusal.says), std::string::npos) << reply.body;
  }
  EXPECT_EQ(variable("altitude"), 12390);
  // The records of a powered aircraft are there from the start; a refused
  // request leaves their fields as they were.
  EXPECT_EQ(variable("electrical_state"), 2);
}

TEST_F(LiveBenchTest, ClicksGoToTheAreaUnderThemWithTheButtonItTakes) {
  const json rmi = gauge("nq52xa.TRrmi");
  const json altimeter = gauge("TRaltimeter");
  // Read before the clicks, since an earlier test may have left any setting behind; the checks
  // below are relative to it.
  const double setting = variable("baro_setting");

  json knob = centre_of(rmi["areas"][1]);
  // The index 1 used above comes back as area 2, because the API numbers areas from 1. The knob is
  // hit but sends no key event, so the list is there and empty.
  EXPECT_EQ(post("/api/click", knob).parsed(),
            (json{{"gauge", "nq52xa.TRrmi"}, {"area", 2}, {"key_events", json::array()}}));
  knob["button"] = "right";  // the RMI's knobs take the left button only
  // With areas numbered from 1, 0 is free to say that no area took the click.
  EXPECT_EQ(post("/api/click", knob).parsed()["area"], 0);

  json down = centre_of(altimeter["areas"][0]);
  const json pressed = post("/api/click", down).parsed();
  EXPECT_EQ(pressed, (json{{"gauge", "TRaltimeter"}, {"area", 1}, {"key_events", {65884}}}));
  down["button"] = "right";
  EXPECT_EQ(post("/api/click", down).parsed()["key_events"], json({65884}));
  EXPECT_EQ(post("/api/click", centre_of(altimeter["areas"][1])).parsed()["key_events"], json({65883}));
  // Two clicks on the lower half, left and right button, and one on the upper half have been made:
  // -1 - 1 + 1 leaves the setting one below where it began. The click by number that follows
  // brings it back.
  EXPECT_DOUBLE_EQ(variable("baro_setting").get<double>(), setting - 1);

  // An area by its number, as the keyboard reaches it, with a button it takes.
  EXPECT_EQ(post("/api/click", {{"gauge", "TRaltimeter"}, {"area", 2}}).parsed(),
            (json{{"gauge", "TRaltimeter"}, {"area", 2}, {"key_events", {65883}}}));
  EXPECT_DOUBLE_EQ(variable("baro_setting").get<double>(), setting);
  // Numbers on either side of the clock's areas, 0 and 13, an unknown gauge, a number given as
  // text, and a request that names both an area and a point, which could contradict each other.
  for (const json& refused : {json{{"gauge", "TRClock"}, {"area", 13}}, json{{"gauge", "TRClock"}, {"area", 0}},
                              json{{"gauge", "no_such"}, {"area", 1}}, json{{"gauge", "TRClock"}, {"area", "1"}},
                              json{{"gauge", "TRClock"}, {"area", 1}, {"x", 3}}}) {
    EXPECT_EQ(post("/api/click", refused).status, 400u) << refused;
  }

  // A point on the panel but on no gauge is a valid click that hits nothing, so it is answered
  // with a null gauge. A point far off the panel, or an unknown button, is refused instead.
  EXPECT_EQ(post("/api/click", {{"x", 1}, {"y", 1}}).parsed()["gauge"], nullptr);
  EXPECT_EQ(post("/api/click", {{"x", -5000000}, {"y", 1}}).status, 400u);
  EXPECT_EQ(post("/api/click", {{"x", 10}, {"y", 10}, {"button", "middle"}}).status, 400u);

  // The RMI's click sound is heard and the key events logged, by the next frame.
  std::string log;
  // The sound and the log entries come with a frame and not with the click's answer, so the log is
  // polled, at most 100 times 20 ms, about two seconds. The loop ends early once the sound is
  // found.
  for (int tries = 0; tries < 100 && log.find("sound: nq52xa.TRrmi played CLICK") == std::string::npos; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Each answer is read from the beginning of the log, so the text is built afresh; otherwise
    // entries would pile up in it once per try.
    log.clear();
    const json entries = get("/api/log").parsed()["entries"];
    for (const json& entry : entries)
      log += entry["kind"].get<std::string>() + ": " + entry["text"].get<std::string>() + "\n";
  }
  EXPECT_NE(log.find("sound: nq52xa.TRrmi played CLICK"), std::string::npos) << log;
  EXPECT_NE(log.find("key_event: key event 65884"), std::string::npos) << log;
  const Reply wave = get("/api/sounds/0");
  EXPECT_EQ(wave.status, 200u);
  // A WAV file begins with these four letters, which shows that the sound itself was served and
  // not a description of it.
  EXPECT_EQ(wave.body.substr(0, 4), "RIFF");
}

TEST_F(LiveBenchTest, ControlsPauseStepAndResetTheFramesAndRefuseWhatTheyDoNotKnow) {
  const json paused = post("/api/control", {{"paused", true}}).parsed();
  ASSERT_TRUE(paused["paused"]);
  const std::uint64_t frame = get("/api/panel").parsed()["frame"];
  // Long enough for frames to be drawn if the pause did not hold: at the twenty frames a second
  // that the slow page's test reckons with, 150 ms is three frames.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(get("/api/panel").parsed()["frame"], frame);
  // Stepping works while paused, and the answer is given after the frames have run, so its count
  // is already three higher.
  EXPECT_EQ(post("/api/control", {{"step", 3}}).parsed()["frame"], frame + 3);
  EXPECT_EQ(post("/api/control", {{"speed", 60}, {"night", true}}).parsed(),
            (json{{"paused", true}, {"speed", 60}, {"night", true}, {"frame", frame + 3}}));

  // The last body pairs a valid change with a speed that is refused. It must be refused as a
  // whole, which the check after the loop shows by finding the panel still paused.
  const char* refusals[] = {R"({"speed": 7})",      R"({"step": 0})",      R"({"step": 1.5})",
                            R"({"paused": "yes"})", R"({"rewind": true})", R"({"paused": false, "speed": 2})"};
  for (const char* refusal : refusals) {
    EXPECT_EQ(request(http::verb::post, "/api/control", refusal).status, 400u) << refusal;
  }
  // An empty object changes nothing and is answered with the present state, so it serves as a way
  // to read it.
  EXPECT_TRUE(post("/api/control", json::object()).parsed()["paused"]);  // the refused ones changed nothing

  post("/api/variables", {{"altitude", 31000}});
  const json reset = post("/api/control", {{"reset", true}}).parsed();
  // A reset undoes more than the flight variables: the pause, the speed of 60 and the night
  // lighting set above are gone too, and the frames count from 1 again.
  EXPECT_EQ(reset, (json{{"paused", false}, {"speed", 1}, {"night", false}, {"frame", 1}}));
  EXPECT_EQ(variable("altitude"), 0);
  EXPECT_EQ(variable("vor1_radial"), 40);  // the bench's starting settings hold again
}

TEST_F(LiveBenchTest, AClickIsAnsweredOnceTheNextFrameHasBeenDrawnAndAddsNoFrameOfItsOwn) {
  const json knob = centre_of(gauge("nq52xa.TRrmi")["areas"][0]);
  // Running: by its answer a frame has been drawn since the frame the click
  // was applied at.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(post("/api/click", knob).parsed()["area"], 1);
    const json entries = get("/api/log").parsed()["entries"];
    // Searched from the end, because the log still holds clicks from earlier rounds and tests, and
    // the frame to compare with is that of the newest one.
    const auto clicked =
        std::find_if(entries.rbegin(), entries.rend(), [](const json& entry) { return entry["kind"] == "click"; });
    ASSERT_NE(clicked, entries.rend());
    EXPECT_GT(get("/api/panel").parsed()["frame"].get<std::uint64_t>(), (*clicked)["frame"].get<std::uint64_t>());
  }
  // Paused: no frame is drawn, yet every click is answered, and none draws one.
  post("/api/control", {{"paused", true}});
  const std::uint64_t frame = get("/api/panel").parsed()["frame"];
  // If an answer waited for a frame to be drawn even while paused, the first of these requests
  // would hang; if a click drew its own frame, the count checked below would have moved by twenty.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(post("/api/click", knob).parsed()["area"], 1);
  EXPECT_EQ(get("/api/panel").parsed()["frame"], frame);
  // The frames run again for the tests after this one, which share the bench.
  post("/api/control", {{"paused", false}});
}

TEST_F(LiveBenchTest, ALongStepIsAnsweredWhenItsFramesHaveRunAndRequestsAreServedMeanwhile) {
  post("/api/control", {{"paused", true}});
  const std::uint64_t frame = get("/api/panel").parsed()["frame"];
  constexpr std::uint64_t steps = 100000;  // the most one step takes
  json stepped;
  std::atomic<bool> answered = false;
  // The request blocks until all its frames have run, so it is sent from a second thread while
  // this one keeps asking. The answer is stored before the flag is set, and it is read here only
  // after the join.
  std::thread stepping([&] {
    stepped = post("/api/control", {{"step", steps}}).parsed();
    answered = true;
  });
  bool served_meanwhile = false, values_meanwhile = false;
  while (!answered) {
    const std::uint64_t now = get("/api/panel").parsed()["frame"];
    // Strictly between the two counts: a panel seen before the first of the frames or after the
    // last does not show that the step was under way when the request was served.
    const bool stepping_still = now > frame && now < frame + steps;
    served_meanwhile = served_meanwhile || stepping_still;
    if (stepping_still && !values_meanwhile) {
      // The variables are asked for first and the frame count afterwards. If the count is still
      // short of the end, the variables were answered while the step was running and not after it.
      values_meanwhile = get("/api/variables").status == 200 &&
                         get("/api/panel").parsed()["frame"].get<std::uint64_t>() < frame + steps;
    }
  }
  stepping.join();
  EXPECT_TRUE(served_meanwhile) << "no request was answered while the step ran";
  EXPECT_TRUE(values_meanwhile) << "the variables were not answered while the step ran";
  EXPECT_EQ(stepped["frame"], frame + steps);
  post("/api/control", {{"paused", false}});
}

TEST_F(LiveBenchTest, RefusesOtherSitesOtherNamesLargeBodiesAndAnythingButItsPageAndApi) {
  const std::string own = "http://" + own_host();
  struct Case {
    http::verb verb;
    std::string target, body;
    Headers headers;
    unsigned status;
  };
  // Statuses tell the reasons apart: 403 for an origin that is not the bench's own, 421 for a Host
  // that does not name the bench, 413 for a body too large, 404 for an unknown target, 405 for a
  // method the target does not take. The accepted PUT sends back the layout just read. The log's
  // query takes a single "after", and an empty query counts as none.
  const Case cases[] = {
      {http::verb::post, "/api/control", "{}", {"http://evil.example", ""}, 403},
      {http::verb::post, "/api/control", "{}", {"null", ""}, 403},
      {http::verb::post, "/api/control", "{}", {own, ""}, 200},
      // Editing the layout acts on the panel as much as a POST does.
      {http::verb::put, "/api/layout", get("/api/layout").body, {"http://evil.example", ""}, 403},
      {http::verb::put, "/api/layout", get("/api/layout").body, {own, ""}, 200},
      {http::verb::post, "/api/layout/save", "{}", {"http://evil.example", ""}, 403},
      // A name that could be made to point here: a rebinding page's request.
      {http::verb::get, "/api/panel", "", {"", "evil.example:" + std::to_string(bench_->port())}, 421},
      {http::verb::get, "/api/panel", "", {"", "localhost:" + std::to_string(bench_->port())}, 200},
      {http::verb::post, "/api/variables", "{\"altitude\": \"" + std::string(70 * 1024, '1') + "\"}", {}, 413},
      {http::verb::get, "/../../etc/passwd", "", {}, 404},
      {http::verb::get, "/api/sounds/99", "", {}, 404},
      {http::verb::get, "/gauge/TRaltimeter", "", {}, 200},
      {http::verb::get, "/bench.js", "", {}, 200},
      {http::verb::get, "/editor.js", "", {}, 200},
      {http::verb::delete_, "/api/log", "", {}, 405},
      {http::verb::get, "/api/log?after=0", "", {}, 200},
      {http::verb::get, "/api/log?before=3", "", {}, 400},
      {http::verb::get, "/api/log?after=1&limit=2", "", {}, 400},
      {http::verb::get, "/api/log?after=1&after=2", "", {}, 400},
      {http::verb::get, "/api/log?", "", {}, 200},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(request(c.verb, c.target, c.body, c.headers).status, c.status) << c.target << " " << c.headers.origin;
  }
}

TEST_F(LiveBenchTest, TheWebSocketGreetsAPageOfItsOwnWithThePanelAndAWholePictureAndRefusesOthers) {
  // Connects and shakes hands with the given Origin, leaving a refusal in error instead of
  // throwing. The io_context is returned with the socket because the socket refers to it; both are
  // held by pointer, so moving the pair does not move them, and the socket, being second, is
  // destroyed first.
  const auto open = [](const std::string& origin, beast::error_code& error) {
    auto io = std::make_unique<asio::io_context>();
    auto socket = std::make_unique<websocket::stream<beast::tcp_stream>>(*io);
    beast::get_lowest_layer(*socket).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), bench_->port()));
    // Beast sends no Origin of its own, so the handshake request is given one here, as a browser
    // would do. It must be set before the handshake.
    socket->set_option(websocket::stream_base::decorator(
        [origin](websocket::request_type& request) { request.set(http::field::origin, origin); }));
    socket->handshake(own_host(), "/ws", error);
    return std::make_pair(std::move(io), std::move(socket));
  };
  beast::error_code error;
  auto other = open("http://evil.example", error);
  // The bench answered the upgrade with an ordinary HTTP response, so no WebSocket was opened.
  EXPECT_EQ(error, websocket::error::upgrade_declined);

  auto own = open("http://" + own_host(), error);
  ASSERT_FALSE(error) << error.message();
  beast::flat_buffer buffer;
  own.second->read(buffer);
  const json hello = json::parse(beast::buffers_to_string(buffer.data()));
  EXPECT_EQ(hello["type"], "hello");
  EXPECT_EQ(hello["panel"]["gauges"].size(), 4u);
  // The values and the log go as text in their places, and one may come
  // before the whole picture: the first picture is what matters.
  for (int texts = 0;; ++texts) {
    ASSERT_LT(texts, 20) << "no picture after the greeting";
    // Beast appends to the buffer, so the previous message has to be dropped before the next is
    // read; otherwise the two would be parsed as one.
    buffer.consume(buffer.size());
    own.second->read(buffer);
    if (own.second->got_binary()) break;
  }
  const std::string message = beast::buffers_to_string(buffer.data());
  // A picture message is a four-byte length, lowest byte first, then a JSON header of that length,
  // then the picture bytes. Length bytes 44, 1, 0, 0 mean 44 + 256 = 300, so the header fills
  // bytes 4 to 303 and the pictures start at 304. The top byte is widened before it is shifted, as
  // 128 or more shifted by 24 does not fit an int.
  const std::uint32_t length = std::uint8_t(message[0]) | std::uint8_t(message[1]) << 8 |
                               std::uint8_t(message[2]) << 16 | std::uint32_t(std::uint8_t(message[3])) << 24;
  const json header = json::parse(message.substr(4, length));
  EXPECT_TRUE(header["full"]);
  // A whole picture is a single part covering the panel from its corner, so its byte count is all
  // that remains after the length and the header.
  EXPECT_EQ(header["rects"][0], (json{{"x", 0},
                                      {"y", 0},
                                      {"width", hello["panel"]["width"]},
                                      {"height", hello["panel"]["height"]},
                                      {"bytes", message.size() - 4 - length}}));
}

// A bench of its own beside the suite's, for a panel of its own.
class OwnBench {
 public:
  // The thread is started in the initialiser list, so a finished OwnBench is already being served
  // and its requests can go out straight away.
  explicit OwnBench(tools::PanelPlan plan, std::vector<tools::FlightSetting> settings = {})
      : bench_({std::move(plan), std::move(settings), "127.0.0.1", 0}), serving_([this] { bench_.run(); }) {}
  // Without the join the thread's destructor would end the program, and without the stop the join
  // would wait for ever, as run() serves until it is told to stop.
  ~OwnBench() {
    bench_.stop();
    serving_.join();
  }
  Reply fetch(http::verb verb, const std::string& target, const std::string& body = "") {
    return request_to(bench_.port(), verb, target, body);
  }
  unsigned short port() const { return bench_.port(); }
  // One entry for each connected page, giving the number of pictures the bench holds for it; a
  // page that has been dropped has no entry.
  std::vector<std::size_t> pictures_held() { return bench_.pictures_held_for_pages(); }
  // An empty target: GET /api/panel.
  json post(const std::string& target, const json& body) {
    if (target.empty()) return fetch(http::verb::get, "/api/panel").parsed();
    return fetch(http::verb::post, target, body.dump()).parsed();
  }

 private:
  // Declared before the thread on purpose: members are built in this order and destroyed in
  // reverse, so the bench exists before run() is called on it and outlives the thread.
  live::LiveBench bench_;
  std::thread serving_;
};

// The JSON header of a picture message: its frame, whether it is whole, its parts.
json picture_header(const std::string& message) {
  const std::uint32_t length = std::uint8_t(message[0]) | std::uint8_t(message[1]) << 8 |
                               std::uint8_t(message[2]) << 16 | std::uint32_t(std::uint8_t(message[3])) << 24;
  return json::parse(message.substr(4, length));
}

// The heading of a bench on that port turning by a few degrees every 40 ms,
// while this lives.
class TurningHeading {
 public:
  explicit TurningHeading(unsigned short port)
      : turn_([this, port] {
          // The heading wraps within 0 to 359: after 350 come 357 and then 4. Each round differs
          // from the one before, so the compass card has to be redrawn each time.
          for (int heading = 0; turning_; heading = (heading + 7) % 360) {
            request_to(port, http::verb::post, "/api/variables", json{{"heading", heading}}.dump());
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
          }
        }) {}
  ~TurningHeading() {
    // The flag is cleared before the join, so the destructor waits at most for the request under
    // way and the pause after it.
    turning_ = false;
    turn_.join();
  }

 private:
  // Declared before the thread, which reads it at once; in the other order the thread could look
  // at a flag not yet set to true.
  std::atomic<bool> turning_{true};
  std::thread turn_;
};

// A page on a slow link: it stops reading, the bench's writes to it stalling
// once the sockets' buffers are full, and some frames later reads again.
TEST(LiveBenchSlowPage, IsKeptWhileItReadsNothingHoldsAFewPicturesAndIsThenSentTheNewest) {
  using live::PageQueue;
  // One gauge drawn large, its compass card turning below, so that every
  // frame's picture is most of the panel and the bench has plenty to send.
  OwnBench bench({900, 900, {{"rmi_gauge", "", {0, 0, 900, 900}, ""}}});
  // Made after the bench and so destroyed before it: the turning requests end while there is still
  // a bench to answer them.
  const TurningHeading turning(bench.port());
  const std::string host = "127.0.0.1:" + std::to_string(bench.port());
  asio::io_context io;
  websocket::stream<beast::tcp_stream> page(io);
  tcp::socket& socket = beast::get_lowest_layer(page).socket();
  // A small window, so that what the bench sends piles up in its own socket.
  socket.open(tcp::v4());
  // Set between open and connect, so that the small buffer already holds when TCP agrees on the
  // connection's window.
  socket.set_option(asio::socket_base::receive_buffer_size(4096));
  socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), bench.port()));
  page.set_option(websocket::stream_base::decorator(
      [&host](websocket::request_type& request) { request.set(http::field::origin, "http://" + host); }));
  page.handshake(host, "/ws");
  beast::flat_buffer buffer;
  // The next picture message's header, the texts before it read past.
  const auto next_picture = [&] {
    do {
      buffer.consume(buffer.size());
      page.read(buffer);
    } while (!page.got_binary());
    return picture_header(beast::buffers_to_string(buffer.data()));
  };
  ASSERT_TRUE(next_picture()["full"]);
  // Ten pictures read at full pace show that the page is served normally, so that a stall seen
  // later comes from its not reading.
  for (int i = 0; i < 10; ++i) next_picture();

  // The page stops reading. Once its pictures pile up to the limit, it is
  // left unread for two seconds more: forty frames, past the limit several
  // times over.
  std::size_t most_held = 0;
  // Empty until the bench holds the limit of pictures for this page, then the time at which
  // reading starts again. While it is empty the loop runs against the 30 second deadline, and if
  // that passes first, the check after the loop fails.
  std::optional<std::chrono::steady_clock::time_point> resume;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < resume.value_or(deadline)) {
    const std::vector<std::size_t> held = bench.pictures_held();
    ASSERT_EQ(held.size(), 1u) << "the page was dropped while it read nothing";
    most_held = std::max(most_held, held[0]);
    // Set once only. Without the first condition each pass with a full queue would push the time
    // two seconds further ahead and the loop would not end.
    if (!resume && held[0] >= std::size_t(PageQueue::most_pictures_behind)) {
      resume = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(resume) << "the bench's writes to the page never stalled; it held at most " << most_held << " pictures";
  // The bench's frame at the moment reading starts again, taken before any of the waiting messages
  // is read, so that the age of the whole picture can be measured against it.
  const std::uint64_t resumed_at = bench.post("/api/control", json::object())["frame"];

  // What the sockets' buffers held comes first; then, in place of the frames
  // the page missed, a whole picture of one of the last few, and the parts
  // after it.
  std::uint64_t whole = 0;
  // Parts sent before the stall are read past until a whole picture comes. Frames count from 1, so
  // 0 can mean that none has been found, and 200 reads bound the search.
  for (int read = 0; whole == 0 && read < 200; ++read) {
    const json header = next_picture();
    if (header["full"]) whole = header["frame"];
  }
  ASSERT_NE(whole, 0u) << "no whole picture in place of the frames the page missed";
  // The whole picture may lag behind the bench by no more than the two limits together. It is
  // written as a sum because the counts are unsigned, and a subtraction could wrap around below
  // zero.
  EXPECT_GE(whole + PageQueue::most_pictures_behind + PageQueue::most_held, resumed_at);
  std::uint64_t frame = whole;
  for (int i = 0; i < 10; ++i) {
    const std::uint64_t next = next_picture()["frame"];
    // Frames may be skipped but must not come twice or out of order, so the numbers rise without
    // having to be consecutive.
    EXPECT_GT(next, frame);
    frame = next;
  }
  // The one being written, and either those the page may fall behind by or
  // the whole picture and the parts held while it was encoded.
  EXPECT_LE(most_held, std::size_t(1 + std::max(PageQueue::most_pictures_behind,
                                                 std::ptrdiff_t(1 + PageQueue::most_held))));
  EXPECT_EQ(bench.pictures_held().size(), 1u) << "the page is still served";
}

TEST(LiveBenchPanelFile, AGaugeDrawnLargerTakesClicksAtItsAreasScaledWithIt) {
  OwnBench bench({320, 320, {{"altimeter_gauge", "TRaltimeter", {10, 10, 298, 298}, ""}}});
  const json panel = bench.post("", nullptr);
  ASSERT_EQ(panel["gauges"].size(), 1u);
  // The setting knob's left half, (3, 115, 15, 25) of the 147 x 149 gauge placed at 298 x 298: the
  // panel pixels whose clicks reach it, and none beside them.
  const json left_half = panel["gauges"][0]["areas"][0];
  // Worked out from the scales: 3 * 298 / 147 is 6.08, so the first pixel inside is the 7th, and
  // 10 + 7 = 17. The right edge, 18 * 298 / 147 = 36.5, ends the box before 10 + 37 = 47, which
  // makes it 30 wide. The height scales by exactly 2: 10 + 115 * 2 = 240, and 25 * 2 = 50.
  EXPECT_EQ(left_half, (json{{"x", 17},
                             {"y", 240},
                             {"width", 30},
                             {"height", 50},
                             {"cursor", 2},
                             {"name", "barometric setting down"},
                             {"knob", {{"up", 2}, {"down", 1}}}}));
  // The box's first column, its last pixel (17 + 30 - 1 = 46 and 240 + 50 - 1 = 289), the first
  // column of the knob's right half at 47, which sends the other event, and the column at 16 just
  // left of both, which sends none.
  const struct {
    int x, y;
    json key_events;
  } clicks[] = {{17, 241, {65884}}, {46, 289, {65884}}, {47, 250, {65883}}, {16, 250, json::array()}};
  for (const auto& click : clicks) {
    EXPECT_EQ(bench.post("/api/click", {{"x", click.x}, {"y", click.y}})["key_events"], click.key_events)
        << click.x << ", " << click.y;
  }
}

TEST(LiveBenchListen, SaysWhichAddressIsTakenOrNotThisMachines) {
  asio::io_context io;
  // Holds a port of the system's choosing for the whole test, so that the first two cases are sure
  // to find it taken.
  tcp::acceptor taken(io, {asio::ip::make_address("127.0.0.1"), 0});
  const unsigned short port = taken.local_endpoint().port();
  const struct {
    std::string address;
    unsigned short port;
    std::string says;
  } cases[] = {
      {"127.0.0.1", port, "cannot serve on 127.0.0.1:" + std::to_string(port) + ": another program serves there"},
      {"127.0.0.1", port, "--port N (0 picks a free one)"},
      // An address of the documentation's own range, which no machine has.
      {"192.0.2.7", 0, "cannot serve on 192.0.2.7:0: this machine has no address 192.0.2.7"},
  };
  for (const auto& c : cases) {
    try {
      live::LiveBench bench({tools::row_plan({"ins_gauge"}), {}, c.address, c.port});
      // Reached only if the constructor did not throw, that is, if it managed to listen on an
      // address it should have reported.
      ADD_FAILURE() << c.address << ":" << c.port << " was served";
    } catch (const live::ListenError& error) {
      EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
      // Library errors can carry the name of a source header in their text; the message is meant
      // for someone starting the bench and must not pass that on.
      EXPECT_EQ(std::string(error.what()).find(".hpp"), std::string::npos) << error.what();
    }
  }
}

TEST(LiveBenchSender, OnlyRequestsNamingTheBenchByItsAddressAreTrusted) {
  // The host is the text of a Host header, the port the one the bench serves on. A literal address
  // or localhost passes if its port matches, and other names do not. The port must be a number to
  // its last character, so "80x" fails even on port 80, and a port left out means 80.
  const struct {
    std::string host;
    unsigned short port;
    bool trusted;
  } cases[] = {
      {"127.0.0.1:8080", 8080, true},
      {"localhost:8080", 8080, true},
      {"[::1]:8080", 8080, true},
      {"192.168.1.20:8080", 8080, true},
      {"127.0.0.1:8081", 8080, false},
      {"127.0.0.1:", 8080, false},
      {"127.0.0.1:80x", 80, false},
      // Browsers leave HTTP's own port out.
      {"127.0.0.1", 80, true},
      {"[::1]", 80, true},
      {"localhost", 80, true},
      {"127.0.0.1", 8080, false},
      {"[::1]", 8080, false},
      {"::1:8080", 8080, false},  // an IPv6 address is named in brackets
      {"[fe80::1%eth0]:8080", 8080, false},
      {"[::1%25lo]:8080", 8080, false},
      {"evil.example:8080", 8080, false},
      {"evil.example", 80, false},
      {"", 8080, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(live::trusted_host(c.host, c.port), c.trusted) << c.host << " on port " << c.port;
  }
  EXPECT_TRUE(live::own_origin("http://[::1]:8080", "[::1]:8080", 8080));
  EXPECT_TRUE(live::own_origin("", "[::1]:8080", 8080)) << "a script sends no origin";
  // Both name the same machine, but the origin must match the Host the request was sent to, not
  // merely be another name for the bench.
  EXPECT_FALSE(live::own_origin("http://[::1]:8080", "127.0.0.1:8080", 8080));
  EXPECT_FALSE(live::own_origin("http://evil.example:8080", "[::1]:8080", 8080));
}

TEST(LiveBenchSender, ABenchOnIpv6LoopbackAnswersItsOwnPageAndScripts) {
  // An optional, so that the bench can be built inside the try block and still be there after it.
  // A machine without IPv6 loopback makes the constructor throw, and the test is then skipped and
  // not failed.
  std::optional<live::LiveBench> bench;
  try {
    bench.emplace(live::BenchOptions{tools::row_plan({"ins_gauge"}), {}, "::1", 0});
  } catch (const live::ListenError& error) {
    GTEST_SKIP() << "no IPv6 loopback here: " << error.what();
  }
  std::thread serving([&] { bench->run(); });
  // In a Host header and an origin an IPv6 address stands in brackets, while the address handed to
  // the bench and to the connection has none.
  const std::string own = "[::1]:" + std::to_string(bench->port());
  EXPECT_EQ(request_to(bench->port(), http::verb::get, "/api/panel", "", {"", own}, "::1").status, 200u);
  EXPECT_EQ(request_to(bench->port(), http::verb::post, "/api/control", "{}", {"http://" + own, own}, "::1").status,
            200u);
  EXPECT_EQ(request_to(bench->port(), http::verb::post, "/api/control", "{}", {"http://evil.example", own}, "::1")
                .status,
            403u);
  // The bench is stopped and its thread joined before the optional destroys it at the end of the
  // test.
  bench->stop();
  serving.join();
}

TEST(LiveBenchSettings, AValueTheHostRefusesPutsBackWhatTheSettingsBeforeItChanged) {
  host::Panel panel;
  const auto variable = [](const char* name) { return host::find_flight_variable(name); };
  variable("altitude")->set(panel, 1000);
  // A status word of 5e9 fits no 32-bit word; it is given here as the
  // host would be given it, past the parser that refuses it first.
  const std::vector<tools::FlightSetting> settings = {
      {variable("altitude"), 5000}, {variable("electrical_state"), 0}, {variable("nav1_status"), 5e9}};
  EXPECT_THROW(live::apply_settings(panel, settings), host::HostError);
  // The altitude had gone from 1000 to 5000 before the refusal, and the earlier value, not a
  // default, must come back.
  EXPECT_EQ(variable("altitude")->read(panel), 1000.0);
  EXPECT_EQ(panel.records().find("ELECTRICAL"), nullptr) << "a record the settings published goes again";
  EXPECT_EQ(panel.tokens().raw(46), 0u);
}

TEST(LiveBenchStop, KillsEveryGaugeBeforeItsModuleUnloads) {
  {
    OwnBench bench(tools::row_plan({"rmi_gauge"}));
    // A click plays the knob's sound, which the kill routine must stop.
    EXPECT_EQ(bench.post("/api/click", {{"x", 52}, {"y", 257}})["area"], 1);
  }
  // Looked at after the block has ended, when the bench has been stopped and destroyed, so the
  // last recorded call is the last one its gauges made while they were shut down.
  const std::vector<standin::Call>& calls = standin::calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().function, "PlaySoundA");
  EXPECT_EQ(calls.back().sound, "");  // the stop
}

}  // namespace

namespace {

// Goes through a file because the PNG reader takes a path. The stream is a temporary, closed at
// the end of its statement, so the bytes are all written before the file is read. A later call
// with the same name replaces the file.
host::Image png_picture(const std::string& bytes, const std::string& name) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return host::render::read_png(path);
}

// Takes a list of gauges already fetched, so one request serves several clicks. The area is an
// index from 0: 11 stands for the area the API calls 12.
json centre_of_area(const json& gauges, const std::string& name, std::size_t area) {
  for (const json& gauge : gauges) {
    if (gauge["name"] != name) continue;
    const json& box = gauge["areas"][area];
    return {{"x", box["x"].get<int>() + box["width"].get<int>() / 2},
            {"y", box["y"].get<int>() + box["height"].get<int>() / 2}};
  }
  ADD_FAILURE() << "no gauge " << name;
  return nullptr;
}

TEST(LiveBenchPicture, TheCurrentPictureIsThePanelTheRenderToolDrawsAfterTheSameFrames) {
  host::Image live;
  {
    OwnBench bench(tools::row_plan({}), {tools::parse_flight_setting("vor1_radial=40")});
    // Paused from the start: the panel's second frame, then its third.
    bench.post("/api/control", {{"reset", true}, {"paused", true}});
    // The reset leaves the panel at frame 1, so two steps bring it to 3, the same number of frames
    // the render tool is asked for below.
    EXPECT_EQ(bench.post("/api/control", {{"step", 2}})["frame"], 3);
    const Reply png = bench.fetch(http::verb::get, "/api/panel.png");
    ASSERT_EQ(png.status, 200u);
    live = png_picture(png.body, "live_panel.png");
    const json panel = bench.post("", nullptr);
    EXPECT_EQ(live.width, panel["width"]);
    EXPECT_EQ(live.height, panel["height"]);
  }
  const std::string drawn_path = ::testing::TempDir() + "live_panel_drawn.png";
  std::ostringstream out, err;
  ASSERT_EQ(tools::render_command({"vor1_radial=40", "--frames", "3", "-o", drawn_path}, out, err), 0) << err.str();
  const host::Image drawn = host::render::read_png(drawn_path);
  ASSERT_EQ(live.width, drawn.width);
  ASSERT_EQ(live.height, drawn.height);
  // Compared inside EXPECT_TRUE so that a difference prints this message and not the pixels of two
  // whole panels.
  EXPECT_TRUE(live.pixels == drawn.pixels) << "the bench's picture is not its panel's";
}

TEST(LiveBenchRecording, ASessionSavedAsAScenarioReplaysToTheBenchsPictureBitForBit) {
  std::string scenario;
  host::Image live, start;
  std::uint64_t frame = 0;
  {
    OwnBench bench(tools::row_plan({}),
                   {tools::parse_flight_setting("vor1_radial=40"), tools::parse_flight_setting("altitude=4000ft")});
    EXPECT_EQ(bench.fetch(http::verb::get, "/api/recording.toml").status, 404u) << "nothing recorded yet";
    for (const char* refusal : {R"({"recording": 1})", R"({"record": true})", R"({"recording": true, "x": 1})", "[]"}) {
      EXPECT_EQ(bench.fetch(http::verb::post, "/api/record", refusal).status, 400u) << refusal;
    }
    // Paused, so that the frames run only as stepped: the pictures below
    // are of known frames.
    bench.post("/api/control", {{"paused", true}});
    // Set before the recording starts, so it must have no part in it. The panel begins at 4000
    // feet again, and a 9000 left over would show as a difference in the replay.
    bench.post("/api/variables", {{"altitude", 9000}});
    // Recording starts from the panel's starting state, and a reset while
    // recording starts it again.
    EXPECT_EQ(bench.post("/api/record", {{"recording", true}}),
              (json{{"recording", true}, {"frame", 1}, {"events", 0}, {"scenario", true}}));
    EXPECT_TRUE(bench.post("/api/control", json::object())["paused"]) << "recording keeps the panel paused";
    // Recorded, then discarded by the reset on the next line; the heading the session starts over
    // with is 135.
    bench.post("/api/variables", {{"heading", 200}});
    // A reset alone would set the frames running, so the same request pauses them again and the
    // frame count stays under the test's control.
    EXPECT_EQ(bench.post("/api/control", {{"reset", true}, {"paused", true}})["frame"], 1);
    start = png_picture(bench.fetch(http::verb::get, "/api/panel.png").body, "recording_start.png");

    const json gauges = bench.post("", nullptr)["gauges"];
    bench.post("/api/variables", {{"heading", 135}, {"baro_setting", "29.92inHg"}, {"dme1_distance", 12.25}});
    bench.post("/api/control", {{"step", 3}});
    json knob = centre_of_area(gauges, "nq52xa.TRrmi", 1);
    knob["x"] = knob["x"].get<int>() - 7;  // off the middle: the point is replayed as it was
    EXPECT_EQ(bench.post("/api/click", knob)["area"], 2);
    // The speed is changed on the way to show that it does not disturb the recording: the step
    // still runs two frames, and the speed is not among the events counted at the end.
    bench.post("/api/control", {{"speed", 60}, {"step", 2}});
    json setting_down = centre_of_area(gauges, "TRaltimeter", 0);
    setting_down["button"] = "right";
    EXPECT_EQ(bench.post("/api/click", setting_down)["key_events"], json({65884}));
    bench.post("/api/control", {{"night", true}, {"step", 4}});
    bench.post("/api/variables", {{"electrical_state", 2}, {"et_running", 1}});
    bench.post("/api/control", {{"step", 5}});
    EXPECT_EQ(bench.post("/api/click", centre_of_area(gauges, "TRClock", 11))["area"], 12)
        << "the chronograph's button";
    bench.post("/api/click", {{"x", 1}, {"y", 1}});  // on no gauge: nothing to replay
    bench.post("/api/control", {{"step", 17}});
    const json stopped = bench.post("/api/record", {{"recording", false}});
    // Frames: 1 + 3 + 2 + 4 + 5 + 17 = 32. Events: three variables, the RMI click, the altimeter
    // click, the night lighting, two more variables and the clock click make nine; the click on no
    // gauge adds none.
    EXPECT_EQ(stopped, (json{{"recording", false}, {"frame", 32}, {"events", 9}, {"scenario", true}}));
    // After the recording the bench runs on; the picture is taken where it stopped.
    frame = stopped["frame"];
    live = png_picture(bench.fetch(http::verb::get, "/api/panel.png").body, "recording_live.png");
    const Reply saved = bench.fetch(http::verb::get, "/api/recording.toml");
    ASSERT_EQ(saved.status, 200u);
    scenario = saved.body;
  }
  // Without a visible change, a replay that ignored every event would match as well and the
  // comparison below would show nothing.
  EXPECT_NE(live.pixels, start.pixels) << "the session changes what the panel shows";

  const std::string file = ::testing::TempDir() + "recorded_session.toml";
  std::ofstream(file, std::ios::binary) << scenario;
  const std::string replayed = ::testing::TempDir() + "recording_replayed.png";
  std::ostringstream out, err;
  // The render tool takes a time and not a frame number, so the frame at which recording stopped
  // is turned into one with the scenario's own frame length.
  const std::string at = host::scenario::clock_time(double(frame) * host::scenario::frame_seconds);
  ASSERT_EQ(tools::render_command({"--scenario", file, "--at", at, "-o", replayed}, out, err), 0)
      << err.str() << scenario;
  const host::Image picture = host::render::read_png(replayed);
  ASSERT_EQ(picture.width, live.width);
  ASSERT_EQ(picture.height, live.height);
  EXPECT_TRUE(picture.pixels == live.pixels) << "the replay at " << at << " differs from the bench's picture:\n"
                                             << scenario;
}

// A page as the pictures it is sent build it: a whole picture, then the
// parts that changed laid over it.
class PageOutlet : public live::Outlet {
 public:
  // Takes the message apart as a page would: the parts' PNGs follow the header one after another
  // in the order of its rects, so the place to read from moves on by each part's byte count.
  void send_picture(std::shared_ptr<const std::string> message) override {
    const std::uint32_t length = std::uint8_t((*message)[0]) | std::uint8_t((*message)[1]) << 8 |
                                 std::uint8_t((*message)[2]) << 16 | std::uint32_t(std::uint8_t((*message)[3])) << 24;
    const json header = json::parse(message->substr(4, length));
    std::size_t at = 4 + length;
    for (const json& rect : header["rects"]) {
      const std::size_t bytes = rect["bytes"];
      const host::Image part = png_picture(message->substr(at, bytes), "page_part.png");
      at += bytes;
      // A whole picture starts a new page of its own size, which is how the page follows a layout
      // with other dimensions. Other parts are laid over what is already there.
      if (header["full"]) page = host::Image(part.width, part.height);
      for (int y = 0; y < part.height; ++y) {
        // Copied row by row, because a part is usually narrower than the page and its rows are not
        // adjacent in it.
        std::copy_n(&part.at(0, y), part.width, &page.at(rect["x"].get<int>(), rect["y"].get<int>() + y));
      }
      ++parts;
    }
  }
  void send_text(std::shared_ptr<const std::string>) override {}
  host::Image page;
  int parts = 0;
};

TEST(LiveBenchPicture, APageBuiltFromThePartsSentIsThePanelComposedWholeEveryFrame) {
  PageOutlet outlet;
  const tools::PanelPlan row = tools::row_plan({});
  // No server and no thread here: the session hands its pictures straight to the outlet, and
  // frames run only when the test calls tick().
  live::PanelSession session(row, {}, outlet);
  // The page needs a whole picture to begin with, since the ticks may send only the parts that
  // changed.
  outlet.send_picture(std::make_shared<const std::string>(session.full_picture()));
  // The row, then the altimeter at twice its size with the clock over its
  // corner and the RMI at three quarters; then the INS moved onto the
  // RMI at three halves and the clock taken off.
  const json described = session.description();
  // Builds a plan from the row's gauges, asking box_of where each is to go; no box leaves the
  // gauge out. It pairs the description's gauges with the plan's by index, so the two must be in
  // the same order.
  const auto laid = [&](auto&& box_of) {
    tools::PanelPlan plan;
    plan.width = 1500;
    plan.height = 700;
    for (std::size_t i = 0; i < row.gauges.size(); ++i) {
      const json& gauge = described["gauges"][i];
      const host::Box own{gauge["x"], gauge["y"], gauge["width"], gauge["height"]};
      const std::optional<host::Box> box = box_of(gauge["module"].get<std::string>(), own);
      if (box) plan.gauges.push_back({row.gauges[i].module, gauge["name"], *box, ""});
    }
    return plan;
  };
  const tools::PanelPlan scaled = laid([](const std::string& module, host::Box own) -> std::optional<host::Box> {
    if (module == "altimeter_gauge") return host::Box{own.x, own.y, 2 * own.width, 2 * own.height};
    if (module == "clock_gauge") return host::Box{own.x + 150, own.y + own.height, own.width, own.height};
    // Multiplied before dividing: in whole numbers 3 / 4 on its own is 0, and the gauge would have
    // no size.
    if (module == "rmi_gauge") return host::Box{own.x, own.y, own.width * 3 / 4, own.height * 3 / 4};
    return own;
  });
  const tools::PanelPlan moved = laid([](const std::string& module, host::Box own) -> std::optional<host::Box> {
    if (module == "clock_gauge") return std::nullopt;
    if (module == "ins_gauge") return host::Box{own.x + 301, own.y + 7, own.width * 3 / 2, own.height * 3 / 2};
    return own;
  });
  // The reference form of the cast throws if the panel draws with another kind of renderer, so the
  // test stops here and does not compare pictures drawn in different ways.
  const auto& renderer = dynamic_cast<const host::render::PixelRenderer&>(*session.panel().host().renderer());
  // The chronograph runs, its sweep hand moving every frame.
  for (const json& gauge : described["gauges"]) {
    if (gauge["module"] != "clock_gauge") continue;
    const json& button = gauge["areas"][11];
    session.panel().click(button["x"].get<int>() + button["width"].get<int>() / 2,
                          button["y"].get<int>() + button["height"].get<int>() / 2, host::MouseButton::left);
  }
  int frame = 0;
  for (const tools::PanelPlan* plan : {&row, &scaled, &moved}) {
    // The session was built with the row, so the first round checks it as it stands, and laying
    // out starts with the second.
    if (plan != &row) session.lay_out(*plan);
    // Ten frames a tick from the second layout: their changes go together.
    if (plan == &scaled) session.control({.speed = 10});
    // The counter runs on through all three layouts, from 0 to 35, so the values set below change
    // on each tick, also across a change of layout: the heading goes from 10 to 10 + 7.3 * 35 =
    // 265.5.
    for (int tick = 0; tick < 12; ++tick, ++frame) {
      host::find_flight_variable("heading")->set(session.panel().host(), 10.0 + 7.3 * frame);
      host::find_flight_variable("altitude")->set(session.panel().host(), 1200.0 + 31.7 * frame);
      host::find_flight_variable("vor1_radial")->set(session.panel().host(), 40.0 + 3.1 * frame);
      session.tick();
      // Drawn whole from the panel's present state, as the measure for two pictures that are built
      // up bit by bit: the page's and the one the session keeps itself. Checking both tells on
      // which side a difference arose.
      const host::Image composed = host::render::compose_panel(session.panel().host(), renderer);
      ASSERT_EQ(outlet.page.width, composed.width) << "frame " << frame;
      ASSERT_EQ(outlet.page.height, composed.height) << "frame " << frame;
      ASSERT_TRUE(outlet.page.pixels == composed.pixels) << "the page differs from the panel at frame " << frame;
      ASSERT_TRUE(session.panel().picture().pixels == composed.pixels) << "frame " << frame;
    }
  }
  // There are 3 * 12 = 36 ticks, so the parts must outnumber them. If the panel stood still, the
  // page would match it on every tick without a single changed part having been tried.
  EXPECT_GT(outlet.parts, 3 * 12) << "the frames changed the picture";
}

}  // namespace
