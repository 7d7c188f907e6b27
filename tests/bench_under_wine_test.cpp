// gauge_bench on Linux given a .gau file: the Windows build serves the panel
// under wine, behind the same command line, and stops cleanly on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "tests/bench_process.h"
#include "tests/hostile_requests.h"
#include "bridge/wine_bridge.h"
#include "tests/support.h"

// The tests here start gauge_bench with a .gau path and port 0, take the port it chose from its
// first output line, and then talk HTTP to it on 127.0.0.1. The first test spawns the bench by
// hand, since it checks the later output and the exit status, which BenchProcess does not hand
// out. The second leaves start and stop to BenchProcess and only needs its port and whether it
// still runs.
extern char** environ;

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using nlohmann::json;

// Opens a new connection for one exchange and blocks until the whole reply is in. The HTTP status
// is not looked at; a reply that is not JSON makes json::parse throw, which fails the test. A null
// body sends none.
json request(unsigned short port, http::verb verb, const std::string& target, const json& body = nullptr) {
  boost::asio::io_context io;
  beast::tcp_stream stream(io);
  stream.connect({boost::asio::ip::make_address("127.0.0.1"), port});
  http::request<http::string_body> message{verb, target, 11};
  message.set(http::field::host, "127.0.0.1:" + std::to_string(port));
  if (!body.is_null()) {
    message.set(http::field::content_type, "application/json");
    message.body() = body.dump();
  }
  // Sets Content-Length from the body, so it has to come after the body is filled in.
  message.prepare_payload();
  http::write(stream, message);
  beast::flat_buffer buffer;
  http::response<http::string_body> reply;
  http::read(stream, buffer, reply);
  return json::parse(reply.body());
}

TEST(BenchUnderWine, ServesAGauModuleTakesAClickAndStopsOnSigterm) {
  REQUIRE_WINE_TOOL("gauge_bench");
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string program = GAUGE_BENCH, module = GAUGES_WIN32_BUILD "/gauges/rmi_gauge.gau", port_option = "--port",
              port_zero = "0";
  char* argv[] = {program.data(), module.data(), port_option.data(), port_zero.data(), nullptr};
  pid_t bench = 0;
  ASSERT_EQ(posix_spawn(&bench, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end, or the read loop after SIGTERM would never reach end
  // of file.
  close(out[1]);
  FILE* output = fdopen(out[0], "r");

  // The first line comes while the bench serves, not when it ends.
  char line[256] = {};
  ASSERT_NE(std::fgets(line, sizeof line, output), nullptr);
  unsigned short port = 0;
  ASSERT_EQ(std::sscanf(line, "serving http://127.0.0.1:%hu/", &port), 1) << line;

  const json panel = request(port, http::verb::get, "/api/panel");
  ASSERT_EQ(panel["gauges"].size(), 1u) << panel;
  const json& rmi = panel["gauges"][0];
  EXPECT_EQ(rmi["name"], "nq52xa.TRrmi");
  const json& knob = rmi["areas"][0];
  // Aims at the middle of the first area, in whole pixels.
  const json click = {{"x", knob["x"].get<int>() + knob["width"].get<int>() / 2},
                      {"y", knob["y"].get<int>() + knob["height"].get<int>() / 2}};
  const json answer = request(port, http::verb::post, "/api/click", click);
  EXPECT_EQ(answer["gauge"], "nq52xa.TRrmi");
  EXPECT_EQ(answer["area"], 1);

  ASSERT_EQ(kill(bench, SIGTERM), 0);
  std::string rest;
  while (std::fgets(line, sizeof line, output) != nullptr) rest += line;
  std::fclose(output);
  int status = 0;
  ASSERT_EQ(waitpid(bench, &status, 0), bench);
  // A bench killed by the signal itself would fail here; it has to catch SIGTERM and exit by
  // itself.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(rest.find("stopped: the gauges are killed and unloaded"), std::string::npos) << rest;
}

TEST(BenchUnderWine, AnswersEveryHostileRequestAndLivesOn) {
  REQUIRE_WINE_TOOL("gauge_bench");
  support::BenchProcess bench(GAUGE_BENCH, {GAUGES_WIN32_BUILD "/gauges/rmi_gauge.gau"});
  support::expect_hostile_requests_answered(bench.port(), [&] { return bench.running(); });
}

}  // namespace
