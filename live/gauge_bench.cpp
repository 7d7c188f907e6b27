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

#include "host/flightgear/columns.h"
#include "live/live_bench.h"
#include "console/about.h"
#if !defined(_WIN32)
#include "bridge/wine_bridge.h"
#endif

namespace {

constexpr const char* usage =
    "usage: gauge_bench [options] [MODULE ...] [NAME=VALUE[UNIT] ...]\n"
    "Runs the panel in real time and serves it live: open the URL it prints in a browser.\n"
    "With no MODULE it runs the build's whole panel.\n"
    "  MODULE             a module of the build's gauges folder (ins_gauge) or a module file;\n"
    "                     a Windows module (.gau) on Linux is run by the Windows build under wine\n"
    "  NAME=VALUE[UNIT]   a flight variable to start with, e.g. altitude=12390ft\n"
    "  --panel FILE       the panel a panel file lays out, in place of MODULEs\n"
    "  --port N           the port to serve on (default 8080; 0 picks a free one)\n"
    "  --listen ADDR      the address to serve on (default 127.0.0.1, this machine only)\n"
    "  --flightgear [ADDR:]PORT  FlightGear flies the panel: its generic protocol's datagrams from\n"
    "                     ADDR (default 127.0.0.1; others are ignored) on UDP PORT (5500 by default\n"
    "                     in a panel file's [flightgear]); see flightgear/ and the README\n"
    "  --flightgear-http PORT  FlightGear's HTTP interface (fgfs --httpd), which the knobs\n"
    "                     command (default 5501)\n"
    "  --flightgear-capture FILE  write the datagrams taken, with their frames, to FILE for\n"
    "                     gauge_render --flightgear-replay\n"
    "  --flightgear-protocol  print the protocol file FlightGear streams to the panel with\n"
    "                     (flightgear/gauges_panel.xml) and stop\n"
    "  --version          the version, and the libraries and faces the bench holds with their\n"
    "                     licences; with --verbose, their notices and licences in full\n"
    "  -h, --help         this text\n";

// What the bench holds of others' work: the host's, and its server's and
// JSON's header-only libraries.
std::vector<tools::Component> bench_components() {
  std::vector<tools::Component> components = tools::host_components();
  const auto dotted = [](int major, int minor, int patch) {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  };
  components.push_back({"Boost (Beast and Asio)", dotted(BOOST_VERSION / 100000, BOOST_VERSION / 100 % 1000, BOOST_VERSION % 100),
                        "Boost Software License 1.0", tools::notice("Boost.txt")});
  components.push_back({"nlohmann-json",
                        dotted(NLOHMANN_JSON_VERSION_MAJOR, NLOHMANN_JSON_VERSION_MINOR, NLOHMANN_JSON_VERSION_PATCH),
                        "MIT", tools::notice("nlohmann-json.txt")});
  return components;
}

struct Asked {
  bool help = false, version = false, verbose = false, protocol = false;
};

unsigned short port_number(const std::string& text) {
  unsigned short port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw tools::UsageError("--port takes a port number from 0 to 65535, not \"" + text + "\"");
  }
  return port;
}

live::BenchOptions parse(const std::vector<std::string>& arguments, Asked& asked) {
  live::BenchOptions options;
  std::vector<std::string> modules;
  std::string panel_file;
  std::optional<std::string> flightgear, flightgear_http, flightgear_capture;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const auto next = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw tools::UsageError(argument + " needs a value");
      return arguments[++i];
    };
    if (argument == "--port") {
      options.port = port_number(next());
    } else if (argument == "--listen") {
      options.address = next();
      boost::system::error_code invalid;
      boost::asio::ip::make_address(options.address, invalid);
      if (invalid) throw tools::UsageError("--listen takes an IP address, not \"" + options.address + "\"");
    } else if (argument == "--panel") {
      panel_file = next();
    } else if (argument == "--flightgear") {
      flightgear = next();
    } else if (argument == "--flightgear-http") {
      flightgear_http = next();
    } else if (argument == "--flightgear-capture") {
      flightgear_capture = next();
    } else if (argument == "--flightgear-protocol") {
      asked.protocol = true;
    } else if (argument == "-h" || argument == "--help") {
      asked.help = true;
    } else if (argument == "--version") {
      asked.version = true;
    } else if (argument == "--verbose") {
      asked.verbose = true;
    } else if (argument.starts_with("-")) {
      throw tools::UsageError("unknown option " + argument);
    } else if (argument.find('=') != std::string::npos) {
      options.settings.push_back(tools::parse_flight_setting(argument));
    } else {
      modules.push_back(argument);
    }
  }
  if (asked.verbose && !asked.version) throw tools::UsageError("--verbose goes with --version");
  if (asked.help || asked.version || asked.protocol) return options;
  if (!panel_file.empty() && !modules.empty()) {
    throw tools::UsageError("--panel FILE lays out the panel's gauges itself: name no MODULE beside it");
  }
  options.plan = panel_file.empty() ? tools::row_plan(modules) : tools::read_panel_file(panel_file);
  if (flightgear) {
    options.plan.flightgear.emplace();
    tools::parse_flightgear_address(*flightgear, *options.plan.flightgear);
  }
  if ((flightgear_http || flightgear_capture) && !options.plan.flightgear) {
    throw tools::UsageError("--flightgear-http and --flightgear-capture go with --flightgear (or a panel file's [flightgear])");
  }
  if (flightgear_http) options.plan.flightgear->http_port = tools::port_number(*flightgear_http, "--flightgear-http");
  if (flightgear_capture) {
    if (flightgear_capture->empty()) throw tools::UsageError("--flightgear-capture needs a file name");
    options.plan.flightgear->capture = *flightgear_capture;
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Asked asked;
    live::BenchOptions options = parse(std::vector<std::string>(argv + 1, argv + argc), asked);
    if (asked.help) {
      std::cout << usage;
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
    if (std::ranges::any_of(options.plan.gauges, windows_module)) {
      return tools::run_under_wine(tools::find_wine_tool("gauge_bench"),
                                   std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    }
#endif
    for (const tools::FlightSetting& setting : options.settings) {
      if (const auto warning = tools::range_warning(setting)) std::cerr << "gauge_bench: warning: " << *warning << "\n";
    }
    const bool loopback = boost::asio::ip::make_address(options.address).is_loopback();
    {
      // Where it cannot listen, the bench says why (live::ListenError).
      live::LiveBench bench(std::move(options));
      std::cout << "serving " << bench.url() << std::endl;
      if (!loopback) {
        std::cerr << "gauge_bench: warning: anyone who can reach " << bench.url()
                  << " can operate the panel (there is no password)\n";
      }
      boost::asio::io_context signals_io;
      boost::asio::signal_set signals(signals_io, SIGINT, SIGTERM);
      signals.async_wait([&bench](const boost::system::error_code&, int) { bench.stop(); });
      std::thread signal_thread([&signals_io] { signals_io.run(); });
      bench.run();
      signal_thread.join();
    }
    // The bench is gone: the gauges' kill routines ran and the modules unloaded.
    std::cout << "stopped: the gauges are killed and unloaded" << std::endl;
    return 0;
  } catch (const tools::UsageError& error) {
    std::cerr << "gauge_bench: " << error.what() << "\n(gauge_bench --help for the usage)\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "gauge_bench: " << error.what() << "\n";
    return 1;
  }
}
