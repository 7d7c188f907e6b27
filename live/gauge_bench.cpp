// gauge_bench: the panel running live, served to a browser. See --help.
#include <algorithm>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/version.hpp>
#include <charconv>
#include <csignal>
#include <iostream>
#include <thread>

#include <nlohmann/detail/abi_macros.hpp>

#include "command_line/command_line.h"
#include "host/flightgear/columns.h"
#include "live/live_bench.h"
#include "console/about.h"
#if !defined(_WIN32)
#include "bridge/wine_bridge.h"
#endif

namespace {

constexpr const char* about =
    "Runs the panel in real time and serves it live: open the URL it prints in a browser.\n"
    "With no MODULE it runs the build's whole panel.";
constexpr const char* usage_line = "gauge_bench [options] [MODULE ...] [NAME=VALUE[UNIT] ...]";

// What the bench holds of others' work: the host's, and its server's and
// JSON's header-only libraries.
std::vector<tools::Component> bench_components() {
  // Starts from the host's own list, so a library added to the host belongs there and only the
  // bench's additions here.
  std::vector<tools::Component> components = tools::host_components();
  const auto dotted = [](int major, int minor, int patch) {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  };
  // BOOST_VERSION packs three numbers in one: the last two digits are the patch, the three before
  // them the minor, the rest the major. 123456 would read as 1.234.56.
  components.push_back({"Boost (Beast and Asio)", dotted(BOOST_VERSION / 100000, BOOST_VERSION / 100 % 1000, BOOST_VERSION % 100),
                        "Boost Software License 1.0", tools::notice("Boost.txt")});
  components.push_back({"CLI11", CLI11_VERSION, "BSD-3-Clause", tools::notice("CLI11.txt")});
  components.push_back({"nlohmann-json",
                        dotted(NLOHMANN_JSON_VERSION_MAJOR, NLOHMANN_JSON_VERSION_MINOR, NLOHMANN_JSON_VERSION_PATCH),
                        "MIT", tools::notice("nlohmann-json.txt")});
  return components;
}

// The options that print something and stop, together with verbose, which only changes what
// version prints. They go back to main apart from the bench's options.
struct Asked {
  bool help = false, version = false, verbose = false, protocol = false;
};

// Reads the whole text as a port or throws host::RequestError. 0 is taken, and asks for a free
// port.
unsigned short port_number(const std::string& text) {
  unsigned short port = 0;
  // from_chars skips no blanks and takes no sign, so " 80" and "-1" fail. 65536 fails as out of
  // range for the type, and "80x" parses but stops short of the text's end, which the last test
  // catches.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw host::RequestError("--port takes a port number from 0 to 65535, not \"" + text + "\"");
  }
  return port;
}

// The options, and --help's text of them.
struct Options {
  // The app keeps references to the members below and writes into them as it parses, so an Options
  // has to stay where it was built for as long as its app is used.
  CLI::App app;
  Asked asked;
  std::vector<std::string> words;  // MODULEs and NAME=VALUEs, in order
  // Optional, so that an option left out can be told from one given with an empty or default
  // value.
  std::optional<std::string> port, listen, flightgear, flightgear_http, flightgear_capture;
  std::string panel_file;
  bool editable = false;

  Options() {
    command_line::set_up(app, about, usage_line, asked.help);
    app.add_option("MODULE", words,
                   "a module of the build's gauges folder (ins_gauge) or a module file; a Windows module (.gau) "
                   "on Linux is run by the Windows build under wine. NAME=VALUE[UNIT]: a flight variable to start "
                   "with, e.g. altitude=12390ft")
        ->type_name("or NAME=VALUE[UNIT]");
    app.add_option("--panel", panel_file, "the panel a panel file lays out, in place of MODULEs")->type_name("FILE");
    app.add_flag("--editable", editable, "with --panel: the page's Save panel writes the panel back to FILE");
    app.add_option("--port", port, "the port to serve on (default 8080; 0 picks a free one)")->type_name("N");
    app.add_option("--listen", listen, "the address to serve on (default 127.0.0.1, this machine only)")
        ->type_name("ADDR");
    app.add_option("--flightgear", flightgear,
                   "FlightGear flies the panel: its generic protocol's datagrams from ADDR (default 127.0.0.1; "
                   "others are ignored) on UDP PORT (5500 by default in a panel file's [flightgear]); see "
                   "flightgear/ and the README")
        ->type_name("[ADDR:]PORT");
    app.add_option("--flightgear-http", flightgear_http,
                   "FlightGear's HTTP interface (fgfs --httpd), which the knobs command (default 5501)")
        ->type_name("PORT");
    app.add_option("--flightgear-capture", flightgear_capture,
                   "write the datagrams taken, with their frames, to FILE for gauge_render --flightgear-replay")
        ->type_name("FILE");
    app.add_flag("--flightgear-protocol", asked.protocol,
                 "print the protocol file FlightGear streams to the panel with (flightgear/gauges_panel.xml) and "
                 "stop");
    app.add_flag("--version", asked.version,
                 "the version, and the libraries and faces the bench holds with their licences; with --verbose, "
                 "their notices and licences in full");
    app.add_flag("--verbose", asked.verbose, "with --version: the notices in full");
  }
};

// Turns the arguments into the bench's options, and throws host::RequestError for a combination
// that makes no sense. The checks run in order: single values first, then the options that only
// print, then the panel's plan and what depends on it.
live::BenchOptions parse(const std::vector<std::string>& arguments, Asked& asked) {
  Options given;
  for (const std::string& unknown : command_line::parse(given.app, arguments)) {
    throw host::RequestError("unknown option " + unknown);
  }
  // Copied out because given, which the parser wrote into, ends with this function.
  asked = given.asked;
  live::BenchOptions options;
  if (given.port) options.port = port_number(*given.port);
  if (given.listen) {
    options.address = *given.listen;
    boost::system::error_code invalid;
    // Parsed here only to refuse a bad address early; the text itself is what the options carry.
    boost::asio::ip::make_address(options.address, invalid);
    if (invalid) throw host::RequestError("--listen takes an IP address, not \"" + options.address + "\"");
  }
  std::vector<std::string> modules;
  for (const std::string& word : given.words) {
    // An equals sign anywhere makes the word a flight variable, so modules and variables may be
    // mixed in any order on the command line.
    if (word.find('=') != std::string::npos) {
      options.settings.push_back(tools::parse_flight_setting(word));
    } else {
      modules.push_back(word);
    }
  }
  if (asked.verbose && !asked.version) throw host::RequestError("--verbose goes with --version");
  // Returns before any panel is planned, so --help and the like read no panel file and need no
  // modules. The values checked above are still refused beside them: --help with a bad --port is
  // an error.
  if (asked.help || asked.version || asked.protocol) return options;
  if (!given.panel_file.empty() && !modules.empty()) {
    throw host::RequestError("--panel FILE lays out the panel's gauges itself: name no MODULE beside it");
  }
  if (given.editable && given.panel_file.empty()) {
    throw host::RequestError("--editable writes the panel back to --panel FILE: give one");
  }
  // The file's name is passed on only with --editable; a panel merely read from a file leaves it
  // unset.
  if (given.editable) options.panel_file = given.panel_file;
  options.plan = given.panel_file.empty() ? tools::row_plan(modules) : tools::read_panel_file(given.panel_file);
  if (given.flightgear) {
    // Starts a fresh link, so --flightgear replaces the whole [flightgear] part of a panel file,
    // its HTTP port and capture included, rather than amending it.
    options.plan.flightgear.emplace();
    tools::parse_flightgear_address(*given.flightgear, *options.plan.flightgear);
  }
  // Has to come after the plan is read and --flightgear applied, since either may supply the link
  // that these two options change.
  if ((given.flightgear_http || given.flightgear_capture) && !options.plan.flightgear) {
    throw host::RequestError("--flightgear-http and --flightgear-capture go with --flightgear (or a panel file's [flightgear])");
  }
  if (given.flightgear_http) options.plan.flightgear->http_port = tools::port_number(*given.flightgear_http, "--flightgear-http");
  if (given.flightgear_capture) {
    if (given.flightgear_capture->empty()) throw host::RequestError("--flightgear-capture needs a file name");
    options.plan.flightgear->capture = *given.flightgear_capture;
  }
  return options;
}

}  // namespace

// Exit codes: 0 after a normal stop or a printed text, 2 for a request or command line that is
// refused, 1 for any other failure. A panel run under wine returns what run_under_wine gives.
int main(int argc, char** argv) {
  try {
    Asked asked;
    live::BenchOptions options = parse(std::vector<std::string>(argv + 1, argv + argc), asked);
    if (asked.help) {
      // Builds its own Options for the text, as the one parse used is gone by now.
      std::cout << command_line::help_text(Options().app);
      return 0;
    }
    if (asked.protocol) {
      std::cout << host::flightgear::protocol_xml();
      return 0;
    }
    if (asked.version) {
      std::cout << tools::version_text("gauge_bench", bench_components(), asked.verbose);
      return 0;
    }
#if !defined(_WIN32)
    const auto windows_module = [](const tools::PlannedGauge& gauge) { return tools::is_windows_module(gauge.module); };
    // Looks at the plan rather than the arguments, so modules named in a panel file count too. A
    // single Windows module sends the whole panel to wine, with the arguments passed on as they
    // were given.
    if (std::ranges::any_of(options.plan.gauges, windows_module)) {
      return tools::run_under_wine(tools::find_wine_tool("gauge_bench"),
                                   std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    }
#endif
    // A value out of range is only warned about, and the bench starts with it all the same. This
    // stands after the wine branch, so a run handed over there prints no warning from here.
    for (const tools::FlightSetting& setting : options.settings) {
      if (const auto warning = tools::range_warning(setting)) std::cerr << "gauge_bench: warning: " << *warning << "\n";
    }
    // Worked out now because the options are moved into the bench below and must not be read after
    // that.
    const bool loopback = boost::asio::ip::make_address(options.address).is_loopback();
    {
      // Where it cannot listen, the bench says why (live::ListenError).
      live::LiveBench bench(std::move(options));
      // endl flushes, so a program reading this through a pipe gets the URL at once and not when
      // the bench ends.
      std::cout << "serving " << bench.url() << std::endl;
      if (!loopback) {
        std::cerr << "gauge_bench: warning: anyone who can reach " << bench.url()
                  << " can operate the panel (there is no password)\n";
      }
      // Signals get a context and a thread of their own, as bench.run() holds the main thread
      // until the bench stops. The handler runs as ordinary code on that thread, not inside a
      // signal handler, so it may call bench.stop().
      boost::asio::io_context signals_io;
      boost::asio::signal_set signals(signals_io, SIGINT, SIGTERM);
      // Must be set up before the thread starts: a context with nothing pending returns from run()
      // at once. The wait serves one signal, after which the context has no work left and the
      // thread ends.
      signals.async_wait([&bench](const boost::system::error_code&, int) { bench.stop(); });
      std::thread signal_thread([&signals_io] { signals_io.run(); });
      bench.run();
      // The handler holds a reference to the bench, so the thread has to be finished before the
      // bench is destroyed at the end of this block.
      signal_thread.join();
    }
    // The bench is gone: the gauges' kill routines ran and the modules unloaded.
    std::cout << "stopped: the gauges are killed and unloaded" << std::endl;
    return 0;
  } catch (const host::RequestError& error) {
    std::cerr << "gauge_bench: " << error.what() << "\n(gauge_bench --help for the usage)\n";
    return 2;
  } catch (const command_line::Refused& error) {
    // Refused comes from the command line's own parsing and is answered like a bad request, with
    // the pointer to --help.
    std::cerr << "gauge_bench: " << error.what() << "\n(gauge_bench --help for the usage)\n";
    return 2;
  } catch (const std::exception& error) {
    // What gets here is not about how the bench was called, so the usage is not mentioned.
    std::cerr << "gauge_bench: " << error.what() << "\n";
    return 1;
  }
}
