#include "tools/render_command.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>

#include "host/error.h"
#include "host/panel.h"
#include "host/panel_setup.h"
#include "host/render/panel_picture.h"
#include "host/render/png_file.h"
#include "host/render/renderer.h"
#include "host/simulation/flight_value.h"
#include "console/about.h"
#include "tools/animation.h"
#include "datasheet/write_datasheet.h"
#include "panel_plan/flight_state.h"
#include "tools/flightgear_replay.h"
#include "panel_plan/panel_file.h"
#include "panel_plan/panel_modules.h"
#include "tools/picture_file.h"
#include "panel_plan/planned_panel.h"
#include "tools/scenario_command.h"
#if !defined(_WIN32)
#include "bridge/wine_bridge.h"
#endif

namespace tools {
namespace {

constexpr const char* usage =
    "usage: gauge_render [options] [MODULE[!GAUGE] ...] [NAME=VALUE[UNIT] ...]\n"
    "Draws gauges as the panel host does and writes the picture as a PNG. With no\n"
    "MODULE it draws the whole panel: every gauge module of the build, side by side.\n"
    "  MODULE             a module of the build's gauges folder (ins_gauge) or a module file;\n"
    "                     a Windows module (.gau) on Linux is drawn by the Windows build under wine\n"
    "  !GAUGE             which of the module's gauges (default: the first it lists)\n"
    "  NAME=VALUE[UNIT]   a flight variable, e.g. latitude=51.5deg; without a unit, its first\n"
    "  -o, --output FILE  the PNG to write (default panel.png, or MODULE.png for one gauge)\n"
    "  --panel FILE       the panel a panel file lays out, in place of MODULEs\n"
    "  --day              panel lighting by day (the default)\n"
    "  --night            panel lighting at night: only backlit elements at full brightness\n"
    "  --frames N         run N panel frames (1 to 100000, 20 a second) before the picture\n"
    "                     is taken; without it the panel settles with its clock held, so\n"
    "                     every gauge shows the state asked for\n"
    "  --list             list the flight variables with their units, and the panel's gauges\n"
    "  --datasheet MODULE write the module's datasheet, MODULE.md with its pictures, into the\n"
    "                     folder -o names (default the current one)\n"
    "  --scenario FILE    play a scenario (with --help: its options)\n"
    "  --flightgear-replay FILE  draw the panel from gauge_bench's FlightGear capture (with --help: its options)\n"
    "  --version          the version, and the libraries and faces the tool holds with their\n"
    "                     licences; with --verbose, their notices and licences in full\n"
    "  -h, --help         this text\n"
    "A value no instrument can show (latitude=123) is drawn all the same, with a warning.\n";

// Two days of frames would take a while: a bound a user cannot hit by accident.
constexpr int max_frames = 100000;
// Enough for every gauge to show what it was given: the RMI's pointers reach
// their bearings at the first update that reads them, the clock's knob shows
// RESET for its first 7 frames and its upper colon follows a frame late.
constexpr int settling_frames = 50;

struct Request {
  std::vector<std::string> modules;
  std::string panel_file;
  std::vector<FlightSetting> settings;
  std::string output;
  std::string datasheet;  // the module whose datasheet is asked for
  host::render::PanelLighting lighting = host::render::PanelLighting::day;
  int frames = 0;          // 0: settle
  bool one_gauge = false;  // drawn at its own size, not on the panel
  bool list = false;
  bool help = false;
  bool version = false;
  bool verbose = false;
};

// The options of a scenario's play, which mean nothing without one.
bool scenario_option(const std::string& argument) {
  for (const char* option : {"--at", "--animate", "--from", "--to", "--fps", "--print-variables"}) {
    if (argument == option) return true;
  }
  return false;
}

int frame_count(const std::string& text) {
  int frames = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), frames);
  if (error != std::errc() || end != text.data() + text.size() || frames < 1 || frames > max_frames) {
    throw UsageError("--frames takes a whole number of frames from 1 to " + std::to_string(max_frames) + ", not \"" +
                     text + "\"");
  }
  return frames;
}

Request parse(const std::vector<std::string>& arguments) {
  Request request;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const auto next = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw UsageError(argument + " needs a value");
      return arguments[++i];
    };
    if (argument == "-o" || argument == "--output") {
      request.output = next();
      if (request.output.empty()) throw UsageError(argument + " needs a file name, not an empty one");
    } else if (argument == "--panel") {
      request.panel_file = next();
    } else if (argument == "--night") {
      request.lighting = host::render::PanelLighting::night;
    } else if (argument == "--day") {
      request.lighting = host::render::PanelLighting::day;
    } else if (argument == "--frames") {
      request.frames = frame_count(next());
    } else if (argument == "--list") {
      request.list = true;
    } else if (argument == "--datasheet") {
      request.datasheet = next();
    } else if (argument == "-h" || argument == "--help") {
      request.help = true;
    } else if (argument == "--version") {
      request.version = true;
    } else if (argument == "--verbose") {
      request.verbose = true;
    } else if (scenario_option(argument)) {
      throw UsageError(argument + " goes with --scenario FILE: it is an option of a scenario's play");
    } else if (argument.starts_with("-")) {
      throw UsageError("unknown option " + argument);
    } else if (argument.find('=') != std::string::npos) {
      request.settings.push_back(parse_flight_setting(argument));
    } else {
      request.modules.push_back(argument);
    }
  }
  if (request.verbose && !request.version) throw UsageError("--verbose goes with --version");
  if (!request.output.empty() && request.datasheet.empty()) png_file("-o", request.output);
  if (!request.datasheet.empty()) {
    if (!request.modules.empty() || !request.settings.empty()) {
      throw UsageError(
          "--datasheet watches its module alone at the host's defaults: it takes no other module and no flight "
          "variable");
    }
    return request;
  }
  if (!request.panel_file.empty()) {
    if (!request.modules.empty()) {
      throw UsageError("--panel FILE lays out the panel's gauges itself: name no MODULE beside it");
    }
    if (request.output.empty()) request.output = "panel.png";
    return request;
  }
  request.one_gauge = request.modules.size() == 1;
  if (request.modules.empty()) request.modules = panel_modules();
  if (request.output.empty()) {
    const std::string module = request.modules[0].substr(0, request.modules[0].find('!'));
    request.output = request.one_gauge ? std::filesystem::path(module).stem().string() + ".png" : "panel.png";
  }
  return request;
}

void list(std::ostream& out) {
  out << "Flight variables, NAME [units, the first taken when none is given]:\n" << flight_variable_list();
  out << "The panel's gauges, in " << gauges_folder() << ":\n";
  for (const std::string& module : panel_modules()) out << "  " << module << "\n";
}

// The values no instrument can show, said before they are drawn.
void warn_of_unshown_values(const std::vector<FlightSetting>& settings, std::ostream& err) {
  for (const FlightSetting& setting : settings) {
    if (const auto warning = range_warning(setting)) {
      err << "gauge_render: warning: " << *warning << " (drawn as given)\n";
    }
  }
}

int render(const Request& request, const PanelPlan& plan, std::ostream& out, std::ostream& err) {
  host::PanelSetup setup(host::standin_systems(), request.lighting);
  host::PanelStart start = planned_start(plan, request.settings);
  start.set_inputs = [&, apply = std::move(start.set_inputs)](host::Panel& panel) {
    try {
      apply(panel);
    } catch (const host::HostError& refused) {
      throw UsageError(refused.what());
    }
    warn_of_unshown_values(request.settings, err);
  };
  const std::vector<host::Gauge*>& gauges = setup.start(start);
  host::Panel& panel = setup.panel();
  // A gauge that stops is drawn as it last was, and the others go on; the
  // picture is written and the tool fails.
  const auto stopped_gauges = [&gauges] { return std::ranges::count_if(gauges, &host::Gauge::stopped); };
  int status = 0;
  const auto run_frames = [&](int count) {
    for (int frame = 0; frame < count; ++frame) {
      const auto stopped_before = stopped_gauges();
      try {
        panel.run_frames();
      } catch (const host::HostError& error) {
        if (stopped_gauges() == stopped_before) throw;
        err << "gauge_render: " << error.what() << "\n";
        status = 1;
      }
    }
  };
  if (request.frames == 0) {
    panel.set_frame_seconds(0);
    run_frames(settling_frames);
  } else {
    run_frames(request.frames);
  }

  const host::Image picture = request.one_gauge ? gauges[0]->picture() : host::render::compose_panel(panel);
  host::render::write_png(picture, request.output);
  out << "wrote " << request.output << " (" << picture.width << " x " << picture.height << "):";
  for (const host::Gauge* gauge : gauges) out << " " << gauge->name();
  out << (request.lighting == host::render::PanelLighting::night ? ", at night" : ", by day");
  if (request.frames == 0) {
    out << ", settled\n";
  } else {
    out << ", after " << request.frames << (request.frames == 1 ? " frame" : " frames") << "\n";
  }
  return status;
}

}  // namespace

std::vector<Component> render_components() {
  std::vector<Component> components = host_components();
  components.push_back(geodesy_component());
  for (Component& component : animation_components()) components.push_back(std::move(component));
  return components;
}

int render_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   bool err_is_terminal) {
  if (asks_for_scenario(arguments)) return scenario_command(arguments, out, err, err_is_terminal);
  if (asks_for_flightgear_replay(arguments)) return flightgear_replay_command(arguments, out, err, err_is_terminal);
  try {
    const Request request = parse(arguments);
    if (request.help) {
      out << usage;
      return 0;
    }
    if (request.version) {
      out << version_text("gauge_render", render_components(), request.verbose);
      return 0;
    }
    if (request.list) {
      list(out);
      return 0;
    }
    const PanelPlan plan = request.panel_file.empty() ? row_plan(request.modules) : read_panel_file(request.panel_file);
#if !defined(_WIN32)
    const auto windows_module = [](const PlannedGauge& gauge) { return is_windows_module(gauge.module); };
    if (is_windows_module(request.datasheet) || std::ranges::any_of(plan.gauges, windows_module)) {
      return run_request_under_wine("gauge_render", request.modules, arguments, out, err);
    }
#endif
    if (!request.datasheet.empty()) {
      datasheet::write_datasheet(request.datasheet, request.output.empty() ? "." : request.output, out);
      return 0;
    }
    return render(request, plan, out, err);
  } catch (const UsageError& error) {
    err << "gauge_render: " << error.what() << "\n(gauge_render --help for the usage, --list for the variables)\n";
    return 2;
  } catch (const std::exception& error) {
    err << "gauge_render: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace tools
