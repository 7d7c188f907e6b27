/*
 * Carries out gauge_render's --flightgear-replay: flightgear_replay_command parses the arguments
 * into a Request and plans the panel, and replay flies that panel by the captured datagrams. The
 * result is either one PNG of a moment or an animation whose pictures come from one Replaying
 * object. The panel runs forward from its start, so a picture at a late time costs the frames
 * before it. Failures travel as exceptions up to flightgear_replay_command, which turns them into
 * a message and an exit status.
 */
#include "tools/flightgear_replay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

#include "command_line/command_line.h"
#include "host/flightgear/replay.h"
#include "host/panel_setup.h"
#include "host/render/panel_picture.h"
#include "host/render/png_file.h"
#include "host/render/renderer.h"
#include "host/scenario/scenario.h"
#include "tools/animation.h"
#include "panel_plan/flight_state.h"
#include "panel_plan/panel_file.h"
#include "tools/picture_file.h"
#include "panel_plan/planned_panel.h"
#include "tools/timed_animation.h"
#include "console/progress_bar.h"
#if !defined(_WIN32)
#include "bridge/wine_bridge.h"
#endif

namespace tools {
namespace {

namespace scenario = host::scenario;
namespace flightgear = host::flightgear;

constexpr const char* about =
    "Draws the panel from a capture of FlightGear's datagrams that gauge_bench wrote\n"
    "(--flightgear-capture), as the bench showed it. Give the modules or panel file and\n"
    "the settings the bench ran with (default the build's whole panel). Times are\n"
    "h:mm:ss of the bench's frames, 20 a second from 0:00:00 at its start.";
constexpr const char* usage_line =
    "gauge_render --flightgear-replay FILE [--at T | --animate OUT --from T0 --to T1 --fps N]\n"
    "                    [--night] [MODULE ... | --panel FILE] [NAME=VALUE[UNIT] ...]";

// What parse made of the arguments, with defaults where an option was not given. An empty
// animation means a picture is wanted, and replay then reads at and output; otherwise it reads
// from, to and fps.
struct Request {
  std::string capture;
  std::vector<std::string> modules;
  std::string panel_file;
  std::vector<FlightSetting> settings;
  double at = 0;
  std::string output = "panel.png";
  std::string animation;
  double from = 0;
  std::optional<double> to;
  int fps = 10;
  host::render::PanelLighting lighting = host::render::PanelLighting::day;
  bool help = false;
};

double replay_time(const std::string& option, const std::string& text) {
  const std::optional<double> seconds = scenario::parse_clock_time(text);
  if (!seconds) throw host::RequestError(option + " takes a time as h:mm:ss, not \"" + text + "\"");
  return *seconds;
}

int frames_per_second(const std::string& text) {
  int fps = 0;
  // from_chars stops at the first character it cannot use and takes no leading blank or plus sign,
  // so end must be the text's end: "10" gives 10, while "10x", "+10" and an empty text are
  // refused.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fps);
  if (error != std::errc() || end != text.data() + text.size() || fps < 1 || fps > 20) {
    throw host::RequestError("--fps takes a whole number from 1 to the panel's 20, not \"" + text + "\"");
  }
  return fps;
}

// The options, and --help's text of them.
struct Options {
  // The app keeps references to members below, bound in the constructor, so an Options has to stay
  // where it was made while it parses.
  CLI::App app;
  Request request;
  std::vector<std::string> words;
  // These stay empty when the option was not given, which the defaults in Request could not show;
  // parse needs that to refuse --fps without --animate.
  std::optional<std::string> at, output, from, to, fps;

  Options() {
    command_line::set_up(app, about, usage_line, request.help);
    app.add_option("--flightgear-replay", request.capture, "the capture gauge_bench wrote")->type_name("FILE");
    app.add_option("MODULE", words, "the modules and the settings the bench ran with, as gauge_render takes them")
        ->type_name("or NAME=VALUE[UNIT]");
    app.add_option("--at", at, "draw the panel at time T, as a PNG (default 0:00:00)")->type_name("T");
    app.add_option("-o,--output", output, "the PNG to write (default panel.png)")->type_name("FILE");
    app.add_option("--animate", request.animation,
                   "write an animation instead (Linux build), OUT.webp or OUT.gif, from --from T0 (default "
                   "0:00:00) to --to T1 at --fps N frames a second (default 10)")
        ->type_name("OUT");
    app.add_option("--from", from, "where the animation starts")->type_name("T0");
    app.add_option("--to", to, "where it ends")->type_name("T1");
    app.add_option("--fps", fps, "its frames a second")->type_name("N");
    app.add_option("--panel", request.panel_file, "the panel file the bench ran, in place of MODULEs")
        ->type_name("FILE");
    // Neither flag fills a variable: parse asks the app about the two by name, so the names here
    // and there must agree.
    app.add_flag("--night")->description("panel lighting at night: only backlit elements at full brightness");
    app.add_flag("--day")->description("panel lighting by day (the default)");
  }
};

Request parse(const std::vector<std::string>& arguments) {
  Options options;
  // The first unknown option ends the loop by throwing. This comes before the test for help, so an
  // option reported here is refused even beside --help.
  for (const std::string& unknown : command_line::parse(options.app, arguments)) {
    throw host::RequestError("unknown option " + unknown + " with --flightgear-replay");
  }
  Request request = std::move(options.request);
  // Help needs no valid request, so the checks below are skipped: --help with a lone --from still
  // gets the text.
  if (request.help) return request;
  request.lighting = command_line::last_of(options.app, "night", "day") ? host::render::PanelLighting::night
                                                                        : host::render::PanelLighting::day;
  if (options.at) request.at = replay_time("--at", *options.at);
  if (options.output) request.output = png_file("-o", *options.output);
  if (options.from) request.from = replay_time("--from", *options.from);
  if (options.to) request.to = replay_time("--to", *options.to);
  if (options.fps) request.fps = frames_per_second(*options.fps);
  for (const std::string& word : options.words) {
    if (word.find('=') != std::string::npos) {
      request.settings.push_back(parse_flight_setting(word));
    } else {
      request.modules.push_back(word);
    }
  }
  if (!request.panel_file.empty() && !request.modules.empty()) {
    throw host::RequestError("--panel FILE lays out the panel's gauges itself: name no MODULE beside it");
  }
  if (request.animation.empty()) {
    if (options.from || options.to || options.fps) throw host::RequestError("--from, --to and --fps go with --animate");
  } else {
    // Past this check a request for an animation has a value in to, which replay dereferences
    // without asking.
    if (!request.to) throw host::RequestError("--animate needs --to, the time the animation ends");
    // An equal start and end are refused too: 0:00:10 to 0:00:10 leaves no stretch to draw.
    if (*request.to <= request.from) throw host::RequestError("--to must come after --from");
    if (options.output) throw host::RequestError("--animate names its own file; -o is for a picture");
  }
  return request;
}

// The bench's panel made again, flown by the capture in place of the socket.
class Replaying {
 public:
  Replaying(const Request& request, const PanelPlan& plan, std::vector<flightgear::CapturedDatagram> datagrams)
      : setup_(flightgear::flown_by(std::make_unique<flightgear::FlightGearSystem>(
                   std::make_unique<flightgear::Replay>(std::move(datagrams), request.capture), nullptr)),
               request.lighting) {
    // The settings go in with the start. A HostError from there is rethrown as a RequestError, so
    // that it ends with status 2 and the usage hint.
    try {
      setup_.start(planned_start(plan, request.settings));
    } catch (const host::HostError& refused) {
      throw host::RequestError(refused.what());
    }
  }

  // Time 0 is the bench's first frame.
  host::Image picture_at(double seconds) {
    // Frame 1 is the least that is run to, even if frame_at gives 0 for the time.
    const std::uint64_t frame = std::max<std::uint64_t>(1, scenario::frame_at(seconds));
    // The panel cannot go back: a time earlier than the last one gives the picture as it stands,
    // so callers must ask in rising order. The loop ends by frame_number, which has to move on
    // even when run_frames throws.
    while (setup_.panel().frame_number() < frame) {
      try {
        setup_.panel().run_frames(1);
      } catch (const host::HostError&) {
        // A gauge that stops is drawn as it last was, as the bench shows it.
      }
    }
    return host::render::compose_panel(setup_.panel(), setup_.renderer());
  }

 private:
  host::PanelSetup setup_;
};

int replay(const Request& request, const PanelPlan& plan, std::ostream& out, std::ostream& err,
           bool err_is_terminal) {
  Replaying replaying(request, plan, flightgear::read_capture(request.capture));
  if (request.animation.empty()) {
    const host::Image picture = replaying.picture_at(request.at);
    host::render::write_png(picture, request.output);
    out << "wrote " << request.output << " (" << picture.width << " x " << picture.height << "): " << request.capture
        << " at " << scenario::clock_time(request.at) << "\n";
    return 0;
  }
  write_animation({request.animation, request.fps, request.from, *request.to},
                  [&replaying](double seconds) { return replaying.picture_at(seconds); }, out, err, err_is_terminal);
  return 0;
}

}  // namespace

bool asks_for_flightgear_replay(const std::vector<std::string>& arguments) {
  return std::find(arguments.begin(), arguments.end(), "--flightgear-replay") != arguments.end();
}

int flightgear_replay_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                              bool err_is_terminal) {
  try {
    const Request request = parse(arguments);
    if (request.help) {
      // A fresh Options is built for its text, as the one parse used is gone by now.
      out << command_line::help_text(Options().app);
      return 0;
    }
    const PanelPlan plan = request.panel_file.empty() ? row_plan(request.modules) : read_panel_file(request.panel_file);
#if !defined(_WIN32)
    // The shipped .gau modules are replayed by the Windows build, as the bench ran them.
    std::vector<std::string> modules;
    for (const PlannedGauge& gauge : plan.gauges) modules.push_back(gauge.module);
    if (std::ranges::any_of(modules, is_windows_module)) {
      // The arguments are passed on as they came, so one Windows module among the gauges sends the
      // whole request to the other build.
      return run_request_under_wine("gauge_render", modules, arguments, out, err);
    }
#endif
    return replay(request, plan, out, err, err_is_terminal);
  } catch (const host::RequestError& error) {
    err << "gauge_render: " << error.what() << "\n(gauge_render --flightgear-replay FILE --help for the usage)\n";
    return 2;
  } catch (const command_line::Refused& error) {
    err << "gauge_render: " << error.what() << "\n(gauge_render --flightgear-replay FILE --help for the usage)\n";
    return 2;
  } catch (const flightgear::CaptureError& error) {
    err << "gauge_render: " << error.what() << "\n";
    return 2;
  } catch (const std::exception& error) {
    // This handler must stay last: handlers are tried in order, and it could otherwise take the
    // errors that end with 2.
    err << "gauge_render: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace tools
