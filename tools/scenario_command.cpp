/*
 * Turns a --scenario command line into a flight of the panel, and that into a PNG, an animation or
 * a list of flight variables. scenario_command has the words parsed into a checked Request, hands
 * requests with .gau modules to wine when not on Windows, and otherwise plays the scenario here.
 * Playing holds the panel and the run; asking it for a picture is what flies the world forward.
 * The variables are printed last, from the state the last picture left. Mistakes are thrown where
 * they are found, and scenario_command alone turns them into messages and exit statuses.
 */
#include "tools/scenario_command.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "command_line/command_line.h"
#include "host/panel.h"
#include "host/panel_setup.h"
#include "host/render/panel_picture.h"
#include "host/render/png_file.h"
#include "host/render/renderer.h"
#include "host/scenario/scenario_file.h"
#include "host/scenario/scenario_run.h"
#include "host/simulation/systems.h"
#include "tools/animation.h"
#include "panel_plan/flight_state.h"
#include "panel_plan/panel_modules.h"
#include "tools/picture_file.h"
#include "console/progress_bar.h"
#include "tools/timed_animation.h"
#if !defined(_WIN32)
#include "bridge/wine_bridge.h"
#endif

namespace tools {
namespace {

namespace scenario = host::scenario;

constexpr const char* about =
    "Plays a scenario on the panel and draws it, or the gauges named. Times are on the\n"
    "scenario's clock, from 0:00:00 at its start, as scenario files write them: h:mm:ss\n"
    "(with a fraction of a second, 0:06:03.5) or seconds (363.5), up to a year.";
constexpr const char* usage_line =
    "gauge_render --scenario FILE [--at T | --animate OUT --from T0 --to T1 --fps N]\n"
    "                    [--print-variables] [options] [MODULE ...]";

// What parse makes of the command line, defaults applied. Once parsed, a non-empty animation means
// that to holds a time later than from and that output is empty; play relies on this when it
// dereferences to. A request for help is returned without these checks.
struct Request {
  std::string scenario;
  std::vector<std::string> modules;  // the gauges drawn; the panel holds them all
  double at = 0;
  std::string output;  // empty: no picture
  std::string animation;
  double from = 0;
  std::optional<double> to;
  int fps = 10;
  bool print_variables = false;
  host::render::PanelLighting lighting = host::render::PanelLighting::day;
  bool one_gauge = false;
  bool help = false;
};

// Seconds as digits, with a fraction or none: "363.5".
std::optional<double> plain_seconds(const std::string& text) {
  // The digit test comes before from_chars, which would also read a minus sign, an exponent, inf
  // or nan. So ".5" and "363.5" pass, while "5.", "-1", "1e3" and "1.2.3" do not: the last leaves
  // "2.3" as its fraction, with a second point in it.
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(0, point), fraction = point == std::string::npos ? "" : text.substr(point + 1);
  const auto digits = [](const std::string& part) {
    return part.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!digits(whole) || !digits(fraction) || (whole.empty() && fraction.empty()) ||
      (point != std::string::npos && fraction.empty())) {
    return std::nullopt;
  }
  double seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // Digits alone can still fail here, when there are so many that the number is beyond a double's
  // range.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return seconds;
}

// A time as scenario files write it, and within what a scenario runs to.
double scenario_time(const std::string& option, const std::string& text) {
  std::optional<double> seconds = scenario::parse_clock_time(text);
  if (!seconds) seconds = plain_seconds(text);
  if (!seconds) {
    throw host::RequestError(option + " takes a time as h:mm:ss or a number of seconds, not \"" + text + "\"");
  }
  // The limit itself is accepted. Plain seconds need no test below zero, as plain_seconds takes no
  // sign.
  if (*seconds > scenario::longest_seconds) {
    throw host::RequestError(option + " " + text + " is beyond a year (8784:00:00), the longest a scenario runs");
  }
  return *seconds;
}

int frames_per_second(const std::string& text) {
  int fps = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fps);
  // Rounded, not cut: a quotient a hair under 20 would otherwise become 19 and --fps 20 would be
  // refused.
  const int panel_rate = int(1 / scenario::frame_seconds + 0.5);
  // from_chars stops at the first character it cannot use, so the end test is what refuses "10x"
  // or "7.5". Zero is refused because write_animation divides by this number.
  if (error != std::errc() || end != text.data() + text.size() || fps < 1 || fps > panel_rate) {
    throw host::RequestError("--fps takes a whole number from 1 to the panel's " + std::to_string(panel_rate) + ", not \"" +
                     text + "\"");
  }
  return fps;
}

// The options, and --help's text of them.
struct Options {
  // The app writes into the members below through references taken in the constructor, so an
  // Options is filled where it stands and the Request is moved out only after parsing.
  CLI::App app;
  Request request;
  std::vector<std::string> words;
  // Kept as optional text so that parse can tell an option left out from one given its default
  // value, and can name the option when its value is wrong.
  std::optional<std::string> at, output, from, to, fps;

  Options() {
    command_line::set_up(app, about, usage_line, request.help);
    app.add_option("--scenario", request.scenario, "the scenario, a TOML file (see scenarios/ and the README)")
        ->type_name("FILE");
    app.add_option("MODULE", words,
                   "a module of the build or a module file, as gauge_render takes it; a Windows module (.gau) on "
                   "Linux is played by the Windows build under wine")
        ->type_name("");
    app.add_option("--at", at, "draw the panel at time T, as a PNG (default 0:00:00)")->type_name("T");
    app.add_option("-o,--output", output,
                   "the PNG to write (default panel.png, or MODULE.png for one gauge; with --print-variables, no "
                   "picture unless -o names one)")
        ->type_name("FILE");
    app.add_option("--animate", request.animation,
                   "write an animation instead (Linux build), OUT.webp or OUT.gif, from --from T0 (default "
                   "0:00:00) to --to T1 at --fps N frames a second (default 10; the panel runs 20)")
        ->type_name("OUT");
    app.add_option("--from", from, "where the animation starts")->type_name("T0");
    app.add_option("--to", to, "where it ends")->type_name("T1");
    app.add_option("--fps", fps, "its frames a second")->type_name("N");
    app.add_flag("--print-variables", request.print_variables,
                 "print every flight variable at the end, one 'name value unit' a line");
    app.add_flag("--night")->description("panel lighting at night: only backlit elements at full brightness");
    app.add_flag("--day")->description("panel lighting by day (the default)");
  }
};

Request parse(const std::vector<std::string>& arguments) {
  Options options;
  // The first unknown option ends the parse, so the body runs at most once.
  for (const std::string& unknown : command_line::parse(options.app, arguments)) {
    throw host::RequestError("unknown option " + unknown + " with --scenario");
  }
  Request request = std::move(options.request);
  // Help leaves before the checks below and so works beside an incomplete request, but unknown
  // options have been refused by now.
  if (request.help) return request;
  request.lighting = command_line::last_of(options.app, "night", "day") ? host::render::PanelLighting::night
                                                                        : host::render::PanelLighting::day;
  if (options.at) request.at = scenario_time("--at", *options.at);
  if (options.output) request.output = *options.output;
  if (options.from) request.from = scenario_time("--from", *options.from);
  if (options.to) request.to = scenario_time("--to", *options.to);
  if (options.fps) request.fps = frames_per_second(*options.fps);
  for (const std::string& word : options.words) {
    if (word.find('=') != std::string::npos) {
      throw host::RequestError(word + ": a scenario sets its variables in its file, with set events");
    }
    request.modules.push_back(word);
  }
  // Presence counts here, not value: --from 0 without --animate is refused although 0 is the
  // default.
  const bool animation_times = options.from || options.to || options.fps;
  if (request.animation.empty()) {
    if (animation_times) throw host::RequestError("--from, --to and --fps go with --animate");
  } else {
    if (!request.to) throw host::RequestError("--animate needs --to, the time the animation ends");
    // With --from left out this compares with 0, so --to 0 is refused too.
    if (*request.to <= request.from) throw host::RequestError("--to must come after --from");
    if (!request.output.empty()) throw host::RequestError("--animate names its own file; -o is for a picture");
  }
  // Counts the words as given: a gauge named twice makes two, and the default file is then
  // panel.png.
  request.one_gauge = request.modules.size() == 1;
  if (!request.output.empty()) {
    png_file("-o", request.output);
  } else if (request.animation.empty() && !request.print_variables) {
    // The part from '!' on is cut before the name is worked out, so gauges/clock.gau!Alt gives
    // clock.png. With --animate, or with --print-variables and no -o, output stays empty, which
    // tells play to write no PNG.
    const std::string module = request.one_gauge ? request.modules[0].substr(0, request.modules[0].find('!')) : "";
    request.output = request.one_gauge ? std::filesystem::path(module).stem().string() + ".png" : "panel.png";
  }
  return request;
}

// Where a module's file is among those of the panel: the same file however
// it is named (a module of the build by name, or by its path as given).
std::size_t file_index(const std::vector<std::string>& paths, const std::string& path) {
  // Equal names match without asking the file system. With an error code, equivalent answers false
  // instead of throwing, and the search goes on. No match gives paths.size().
  const auto same = [&path](const std::string& loaded) {
    std::error_code unknown;
    return loaded == path || std::filesystem::equivalent(loaded, path, unknown);
  };
  return std::size_t(std::find_if(paths.begin(), paths.end(), same) - paths.begin());
}

// The whole panel flies the scenario, so that every event finds its gauge
// whichever gauges are drawn: the panel's own, then any other module named.
class Playing {
 public:
  Playing(const Request& request, const scenario::Scenario& flight)
      : setup_(host::standin_systems(), request.lighting), panel_(setup_.panel()) {
    std::vector<std::string> paths;
    for (const std::string& module : panel_modules()) paths.push_back(module_path(module));
    // Adding only files not yet listed keeps a gauge from being loaded twice when the panel
    // already holds it or the command line repeats it.
    for (const std::string& module : request.modules) {
      const std::string path = module_path(module);
      if (file_index(paths, path) == paths.size()) paths.push_back(path);
    }
    host::PanelStart start;
    start.load = [&](host::Panel& panel) {
      std::vector<host::Gauge*> gauges;
      // gauges follows paths index for index, so a file's place in one finds its gauge in the
      // other. Each requested module was matched or added above, so the lookup stays in range.
      // drawn_ keeps the order of the command line.
      for (const std::string& path : paths) gauges.push_back(&panel.load(path));
      for (const std::string& module : request.modules) drawn_.push_back(gauges[file_index(paths, module_path(module))]);
      return gauges;
    };
    // A scenario's run publishes the records of its start itself.
    start.ready_aircraft = false;
    // The run needs a panel, so it is built here and not with the other members. flight belongs to
    // play, which declares it before the Playing, so it outlives the run.
    start.set_inputs = [&](host::Panel& panel) { run_.emplace(panel, flight); };
    // Gauges named on their own make the panel: clicks at panel points land
    // on the panel as it is drawn.
    start.lay_out = [this](host::Panel& panel, const std::vector<host::Gauge*>&) {
      if (!drawn_.empty()) panel.set_layout(host::Layout::row(drawn_));
    };
    setup_.start(start);
    // Has to follow start, since run_ is empty until the set_inputs callback fills it.
    run_->check_events();
    one_gauge_ = request.one_gauge;
  }

  // The picture at a time of the scenario. Time 0 draws the first frame:
  // the gauges have not drawn before it.
  host::Image picture_at(double seconds) {
    // Moves the run as well as drawing it, so times are asked for in rising order, as
    // write_animation does.
    run_->run_to(frame_of(seconds));
    return picture();
  }

  // The same, with the frames flown counted on a progress bar.
  host::Image picture_at(double seconds, ProgressBar& progress) {
    const std::uint64_t last = frame_of(seconds), first = run_->frames_run();
    // A bar redraws at whole percents: two hundred legs reach every one.
    const std::uint64_t leg = std::max<std::uint64_t>(1, (last - std::min(first, last)) / 200);
    // From frame 0 to 7270 a leg is 7270 / 200 = 36 frames: 201 legs reach 7236 and the min cuts
    // the last to 34. Under 200 frames the division gives 0, and without the max above the loop
    // would never move on.
    for (std::uint64_t frame = first; frame < last;) {
      frame = std::min(last, frame + leg);
      run_->run_to(frame);
      progress.reach(std::size_t(frame - first));
    }
    // Reports even when there was nothing to fly and the loop was skipped. The counts are
    // unsigned, so the min keeps a run already past the time from wrapping round to a huge number.
    progress.reach(std::size_t(last - std::min(first, last)));
    return picture();
  }

  // Sizes the progress bar, so it is asked before the flight; afterwards it gives 0.
  std::uint64_t frames_to(double seconds) const { return frame_of(seconds) - std::min(run_->frames_run(), frame_of(seconds)); }

  host::Panel& panel() { return panel_; }

 private:
  static std::uint64_t frame_of(double seconds) { return std::max<std::uint64_t>(1, scenario::frame_at(seconds)); }

  // drawn_[0] exists when one_gauge_ is set, since the load step added an entry for the one module
  // named. Otherwise the panel is composed, with its layout already narrowed to the named gauges
  // if there were some.
  host::Image picture() {
    if (one_gauge_) return setup_.renderer().picture(*drawn_[0]);
    return host::render::compose_panel(panel_, setup_.renderer());
  }

  // The order of these members matters: panel_ is bound to what setup_ gives out, so setup_ comes
  // first. Members are destroyed in reverse, so the run goes before the setup whose panel it was
  // built on.
  host::PanelSetup setup_;
  host::Panel& panel_;
  std::vector<host::Gauge*> drawn_;
  std::optional<scenario::ScenarioRun> run_;
  bool one_gauge_ = false;
};

// One "name value unit" line for each flight variable as the gauges read it
// now, "-" for a value whose record nobody publishes.
std::string flight_variable_values(host::Panel& panel) {
  std::string lines;
  for (const host::FlightVariable& variable : host::flight_variables()) {
    const std::optional<double> value = variable.read(panel);
    // The dash stays unless a value is read. Ten significant digits are kept, so 1234567.891234
    // prints as 1234567.891, and even with a sign and an exponent the text fits in 40 characters.
    char number[40] = "-";
    if (value) std::snprintf(number, sizeof number, "%.10g", *value);
    lines += variable.name + " " + number + " " + variable.units.front().name + "\n";
  }
  return lines;
}

int play(const Request& request, std::ostream& out, std::ostream& err, bool err_is_terminal) {
  const scenario::Scenario flight = scenario::read_scenario_file(request.scenario);
  for (const std::string& warning : flight.warnings) err << "gauge_render: warning: " << warning << "\n";
  Playing playing(request, flight);
  if (!request.animation.empty()) {
    write_animation({request.animation, request.fps, request.from, *request.to},
                    [&playing](double seconds) { return playing.picture_at(seconds); }, out, err, err_is_terminal);
  } else {
    ProgressBar progress(err, "flying " + request.scenario + " to " + scenario::clock_time(request.at),
                         std::size_t(playing.frames_to(request.at)), err_is_terminal);
    // Called even when no file is wanted: this is what flies the scenario to the time asked for,
    // and the variables printed below depend on it.
    const host::Image picture = playing.picture_at(request.at, progress);
    if (!request.output.empty()) {
      host::render::write_png(picture, request.output);
      out << "wrote " << request.output << " (" << picture.width << " x " << picture.height << "): " << request.scenario
          << " at " << scenario::clock_time(request.at) << "\n";
    }
  }
  // After an animation these are the values at its last frame, which can fall short of --to: from
  // 0 to 1.05 at 10 a second, the last picture is at 1.0.
  if (request.print_variables) out << flight_variable_values(playing.panel());
  return 0;
}

}  // namespace

// Looks for the whole word in any position, ahead of the real parsing, so a yes does not mean that
// a file name follows.
bool asks_for_scenario(const std::vector<std::string>& arguments) {
  return std::find(arguments.begin(), arguments.end(), "--scenario") != arguments.end();
}

int scenario_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                     bool err_is_terminal) {
  try {
    const Request request = parse(arguments);
    if (request.help) {
      // The Options that parse filled is gone by now, so a fresh one supplies the text.
      out << command_line::help_text(Options().app);
      return 0;
    }
#if !defined(_WIN32)
    // One Windows module sends the whole request over, with the arguments as they were typed.
    // Parsing comes first, so a mistake found there is reported without starting wine.
    if (std::ranges::any_of(request.modules, is_windows_module)) {
      return run_request_under_wine("gauge_render", request.modules, arguments, out, err);
    }
#endif
    return play(request, out, err, err_is_terminal);
  } catch (const host::RequestError& error) {
    // Handlers are tried in order, so the one for std::exception has to stay last: placed earlier,
    // it would take the errors derived from it and return 1 where 2 is due.
    err << "gauge_render: " << error.what() << "\n(gauge_render --scenario FILE --help for the usage)\n";
    return 2;
  } catch (const command_line::Refused& error) {
    err << "gauge_render: " << error.what() << "\n(gauge_render --scenario FILE --help for the usage)\n";
    return 2;
  } catch (const scenario::ScenarioError& error) {
    err << "gauge_render: " << error.what() << "\n";
    return 2;
  } catch (const std::exception& error) {
    err << "gauge_render: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace tools
