/*
 * Runs the gauge_render command: render_command passes scenario and replay requests on, and
 * otherwise lets parse make a Request that leads to a text, a datasheet or a picture. For a
 * picture, the modules or the panel file become a plan, and render starts a panel from it, runs
 * the settling frames or the count asked for, and writes the PNG. Errors are thrown where they are
 * found and become a message and an exit status in render_command: 2 for a request it cannot
 * accept, 1 for a failure on the way.
 */
#include "tools/render_command.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>

#include "command_line/command_line.h"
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

constexpr const char* about =
    "Draws gauges as the panel host does and writes the picture as a PNG. With no\n"
    "MODULE it draws the whole panel: every gauge module of the build, side by side.\n"
    "A value no instrument can show (latitude=123) is drawn all the same, with a warning.";
constexpr const char* usage_line = "gauge_render [options] [MODULE[!GAUGE] ...] [NAME=VALUE[UNIT] ...]";

// Two days of frames would take a while: a bound a user cannot hit by accident.
constexpr int max_frames = 100000;
// Enough for every gauge to show what it was given: the RMI's pointers reach
// their bearings at the first update that reads them, the clock's knob shows
// RESET for its first 7 frames and its upper colon follows a frame late.
constexpr int settling_frames = 50;

// An empty output means that no -o was given, until parse fills in a default; for a datasheet it
// stays empty and render_command takes the current folder. frames is 0 when --frames was not
// given, a value frame_count does not let a user enter.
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
  // Matches an option by itself or joined to its value: "--fps" and "--fps=10" match, "--fpsx"
  // does not. parse uses this to point to --scenario in its message instead of calling the option
  // unknown.
  for (const char* option : {"--at", "--animate", "--from", "--to", "--fps", "--print-variables"}) {
    if (argument == option || argument.starts_with(std::string(option) + "=")) return true;
  }
  return false;
}

int frame_count(const std::string& text) {
  int frames = 0;
  // The whole text must be used up: "50" gives 50, while "50x" stops at the x and is refused. A
  // number too large for an int is reported through error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), frames);
  if (error != std::errc() || end != text.data() + text.size() || frames < 1 || frames > max_frames) {
    throw host::RequestError("--frames takes a whole number of frames from 1 to " + std::to_string(max_frames) + ", not \"" +
                     text + "\"");
  }
  return frames;
}

// The options, and --help's text of them.
struct Options {
  // The app keeps references to members below, so an Options must not be moved while the app is in
  // use.
  CLI::App app;
  Request request;
  std::vector<std::string> words;  // MODULEs and NAME=VALUEs, in order
  // An optional tells an option that was not given from one given an empty text, which parse
  // treats differently.
  std::optional<std::string> output, frames;

  Options() {
    command_line::set_up(app, about, usage_line, request.help);
    app.add_option("MODULE", words,
                   "a module of the build's gauges folder (ins_gauge) or a module file; a Windows module (.gau) "
                   "on Linux is drawn by the Windows build under wine; !GAUGE: which of the module's gauges "
                   "(default: the first it lists). NAME=VALUE[UNIT]: a flight variable, e.g. latitude=51.5deg; "
                   "without a unit, its first")
        ->type_name("[!GAUGE] or NAME=VALUE[UNIT]");
    app.add_option("-o,--output", output, "the PNG to write (default panel.png, or MODULE.png for one gauge)")
        ->type_name("FILE");
    app.add_option("--panel", request.panel_file, "the panel a panel file lays out, in place of MODULEs")
        ->type_name("FILE");
    app.add_flag("--day")->description("panel lighting by day (the default)");
    app.add_flag("--night")->description("panel lighting at night: only backlit elements at full brightness");
    app.add_option("--frames", frames,
                   "run N panel frames (1 to " + std::to_string(max_frames) +
                       ", 20 a second) before the picture is taken; without it the panel settles with its clock "
                       "held, so every gauge shows the state asked for")
        ->type_name("N");
    app.add_flag("--list", request.list, "list the flight variables with their units, and the panel's gauges");
    app.add_option("--datasheet", request.datasheet,
                   "write the module's datasheet, MODULE.md with its pictures, into the folder -o names (default "
                   "the current one)")
        ->type_name("MODULE");
    // The handlers of this option and the next do nothing: both are here to appear in --help, and
    // render_command looks for these requests before parse runs.
    app.add_option_function<std::string>("--scenario", [](const std::string&) {},
                                          "play a scenario (with --help: its options)")
        ->type_name("FILE");
    app.add_option_function<std::string>("--flightgear-replay", [](const std::string&) {},
                                          "draw the panel from gauge_bench's FlightGear capture (with --help: its "
                                          "options)")
        ->type_name("FILE");
    app.add_flag("--version", request.version,
                 "the version, and the libraries and faces the tool holds with their licences; with --verbose, "
                 "their notices and licences in full");
    app.add_flag("--verbose", request.verbose, "with --version: the notices in full");
  }
};

Request parse(const std::vector<std::string>& arguments) {
  Options options;
  for (const std::string& unknown : command_line::parse(options.app, arguments)) {
    if (scenario_option(unknown)) {
      throw host::RequestError(unknown + " goes with --scenario FILE: it is an option of a scenario's play");
    }
    throw host::RequestError("unknown option " + unknown);
  }
  Request request = std::move(options.request);
  if (request.help) return request;
  request.lighting = command_line::last_of(options.app, "night", "day") ? host::render::PanelLighting::night
                                                                        : host::render::PanelLighting::day;
  if (options.output) {
    // An empty name is refused because an empty output stands for no -o at all further on.
    if (options.output->empty()) throw host::RequestError("-o needs a file name, not an empty one");
    request.output = *options.output;
  }
  if (options.frames) request.frames = frame_count(*options.frames);
  for (const std::string& word : options.words) {
    if (word.find('=') != std::string::npos) {
      request.settings.push_back(parse_flight_setting(word));
    } else {
      request.modules.push_back(word);
    }
  }
  if (request.verbose && !request.version) throw host::RequestError("--verbose goes with --version");
  // With --datasheet, -o names a folder, so the ending is checked just for pictures. The default
  // names set below end in .png by themselves.
  if (!request.output.empty() && request.datasheet.empty()) png_file("-o", request.output);
  if (!request.datasheet.empty()) {
    if (!request.modules.empty() || !request.settings.empty()) {
      throw host::RequestError(
          "--datasheet watches its module alone at the host's defaults: it takes no other module and no flight "
          "variable");
    }
    return request;
  }
  if (!request.panel_file.empty()) {
    if (!request.modules.empty()) {
      throw host::RequestError("--panel FILE lays out the panel's gauges itself: name no MODULE beside it");
    }
    if (request.output.empty()) request.output = "panel.png";
    return request;
  }
  // Counted before the build's modules are filled in, so the default panel is not taken for a
  // single gauge, however many modules it has.
  request.one_gauge = request.modules.size() == 1;
  if (request.modules.empty()) request.modules = panel_modules();
  if (request.output.empty()) {
    // Cuts off the gauge's name, and the next line the folder and the ending:
    // "gauges/ins_gauge.so!INS" becomes "ins_gauge.png" in the current folder. With no ! find
    // gives npos and the whole word is kept.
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
  // Wraps the step that sets the inputs: the old function is moved into the lambda before the
  // lambda takes its place. A HostError from a setting thereby becomes a RequestError and ends
  // with status 2. The warnings follow, so a refused request prints none.
  start.set_inputs = [&, apply = std::move(start.set_inputs)](host::Panel& panel) {
    try {
      apply(panel);
    } catch (const host::HostError& refused) {
      throw host::RequestError(refused.what());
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
      // The count before the frame tells two kinds of failure apart. If it rises from 0 to 1, a
      // gauge has stopped: the message is printed, status becomes 1 and the loop goes on. If it is
      // unchanged, the failure lies elsewhere and is thrown on, so no picture is written.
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
    // Must be set before the frames are run: with the clock held, the 50 settling frames bring the
    // gauges up to the settings without time moving on.
    panel.set_frame_seconds(0);
    run_frames(settling_frames);
  } else {
    run_frames(request.frames);
  }

  const host::Image picture = request.one_gauge ? setup.renderer().picture(*gauges[0]) : host::render::compose_panel(panel, setup.renderer());
  host::render::write_png(picture, request.output);
  out << "wrote " << request.output << " (" << picture.width << " x " << picture.height << "):";
  for (const host::Gauge* gauge : gauges) out << " " << gauge->name();
  out << (request.lighting == host::render::PanelLighting::night ? ", at night" : ", by day");
  if (request.frames == 0) {
    out << ", settled\n";
  } else {
    out << ", after " << request.frames << (request.frames == 1 ? " frame" : " frames") << "\n";
  }
  // This is 1 if a gauge stopped, even though the picture has been written, so a script can tell.
  return status;
}

}  // namespace

std::vector<Component> render_components() {
  std::vector<Component> components = host_components();
  components.push_back({"CLI11", CLI11_VERSION, "BSD-3-Clause", notice("CLI11.txt")});
  components.push_back(geodesy_component());
  // The list is a temporary that lasts as long as the loop, so its entries can be moved out. In
  // the Windows build it is empty.
  for (Component& component : animation_components()) components.push_back(std::move(component));
  return components;
}

int render_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   bool err_is_terminal) {
  // Both commands take options such as --at, which parse would refuse, so they are looked for
  // first; a scenario wins when both are asked for. They run outside the try block, so the
  // handlers below do not see their exceptions.
  if (asks_for_scenario(arguments)) return scenario_command(arguments, out, err, err_is_terminal);
  if (asks_for_flightgear_replay(arguments)) return flightgear_replay_command(arguments, out, err, err_is_terminal);
  try {
    const Request request = parse(arguments);
    if (request.help) {
      out << command_line::help_text(Options().app);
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
    // One Windows module is enough to send the whole request to the other build, with the
    // arguments as they came. This must come before anything is drawn or written here.
    if (is_windows_module(request.datasheet) || std::ranges::any_of(plan.gauges, windows_module)) {
      return run_request_under_wine("gauge_render", request.modules, arguments, out, err);
    }
#endif
    if (!request.datasheet.empty()) {
      datasheet::write_datasheet(request.datasheet, request.output.empty() ? "." : request.output, out);
      return 0;
    }
    return render(request, plan, out, err);
  } catch (const host::RequestError& error) {
    err << "gauge_render: " << error.what() << "\n(gauge_render --help for the usage, --list for the variables)\n";
    return 2;
  } catch (const command_line::Refused& error) {
    err << "gauge_render: " << error.what() << "\n(gauge_render --help for the usage, --list for the variables)\n";
    return 2;
  } catch (const std::exception& error) {
    // Takes what the handlers above did not, so it has to stay last; no usage hint is given, as
    // the request itself was understood.
    err << "gauge_render: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace tools
