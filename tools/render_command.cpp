#include "tools/render_command.h"

#include <charconv>
#include <filesystem>
#include <memory>

#include "host/error.h"
#include "host/panel.h"
#include "host/render/png_file.h"
#include "host/render/renderer.h"
#include "tools/flight_state.h"
#include "tools/panel_file.h"
#include "tools/panel_modules.h"
#include "tools/panel_picture.h"
#include "tools/planned_panel.h"

namespace tools {
namespace {

constexpr const char* usage =
    "usage: gauge_render [options] [MODULE ...] [NAME=VALUE[UNIT] ...]\n"
    "Draws gauges as the panel host does and writes the picture as a PNG. With no\n"
    "MODULE it draws the whole panel: every gauge module of the build, side by side.\n"
    "  MODULE             a module of the build's gauges folder (ins_gauge) or a module file\n"
    "  NAME=VALUE[UNIT]   a flight variable, e.g. latitude=51.5deg; without a unit, its first\n"
    "  -o, --output FILE  the PNG to write (default panel.png, or MODULE.png for one gauge)\n"
    "  --panel FILE       the panel a panel file lays out, in place of MODULEs\n"
    "  --night            panel lighting at night: only backlit elements at full brightness\n"
    "  --frames N         panel frames to run before the picture is taken (default 1)\n"
    "  --list             list the flight variables with their units, and the panel's gauges\n"
    "  -h, --help         this text\n";

struct Request {
  std::vector<std::string> modules;
  std::string panel_file;
  std::vector<FlightSetting> settings;
  std::string output;
  host::render::PanelLighting lighting = host::render::PanelLighting::day;
  int frames = 1;
  bool one_gauge = false;  // drawn at its own size, not on the panel
  bool list = false;
  bool help = false;
};

int frame_count(const std::string& text) {
  int frames = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), frames);
  if (error != std::errc() || end != text.data() + text.size() || frames < 1) {
    throw UsageError("--frames takes a whole number of frames from 1 up, not \"" + text + "\"");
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
    } else if (argument == "-h" || argument == "--help") {
      request.help = true;
    } else if (argument.starts_with("-")) {
      throw UsageError("unknown option " + argument);
    } else if (argument.find('=') != std::string::npos) {
      request.settings.push_back(parse_flight_setting(argument));
    } else {
      request.modules.push_back(argument);
    }
  }
  if (!request.panel_file.empty() && !request.modules.empty()) {
    throw UsageError("--panel FILE lays out the panel's gauges itself: name no MODULE beside it");
  }
  request.one_gauge = request.modules.size() == 1;
  if (request.output.empty()) request.output = request.one_gauge ? std::filesystem::path(request.modules[0]).stem().string() + ".png" : "panel.png";
  return request;
}

void list(std::ostream& out) {
  out << "Flight variables, NAME [units, the first taken when none is given]:\n" << flight_variable_list();
  out << "The panel's gauges, in " << gauges_folder() << ":\n";
  for (const std::string& module : panel_modules()) out << "  " << module << "\n";
}

int render(const Request& request, std::ostream& out) {
  const PanelPlan plan = request.panel_file.empty() ? row_plan(request.modules) : read_panel_file(request.panel_file);
  host::Panel panel;
  panel.keep_service_log(false);
  host::render::PixelRenderer renderer;
  renderer.set_lighting(request.lighting);
  panel.set_renderer(&renderer);
  const std::vector<host::Gauge*> gauges = load_planned_gauges(panel, plan);
  // Before the gauges start: they bind what the systems publish.
  for (const FlightSetting& setting : request.settings) setting.variable->set(panel, setting.value);
  for (host::Gauge* gauge : gauges) gauge->start();
  panel.run_frames(request.frames);

  const host::Image picture = request.one_gauge ? gauges[0]->picture() : panel_picture(planned_layout(plan, gauges));
  host::render::write_png(picture, request.output);
  out << "wrote " << request.output << " (" << picture.width << " x " << picture.height << "):";
  for (const host::Gauge* gauge : gauges) out << " " << gauge->name();
  out << (request.lighting == host::render::PanelLighting::night ? ", at night" : ", by day") << ", after "
      << request.frames << (request.frames == 1 ? " frame" : " frames") << "\n";
  return 0;
}

}  // namespace

int render_command(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  try {
    const Request request = parse(arguments);
    if (request.help) {
      out << usage;
      return 0;
    }
    if (request.list) {
      list(out);
      return 0;
    }
    return render(request, out);
  } catch (const UsageError& error) {
    err << "gauge_render: " << error.what() << "\n(gauge_render --help for the usage, --list for the variables)\n";
    return 2;
  } catch (const std::exception& error) {
    err << "gauge_render: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace tools
