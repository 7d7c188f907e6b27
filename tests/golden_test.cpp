// Golden pictures: each gauge drawn in a table of telling states, by day and
// at night, against the reference PNGs in tests/golden. The same references
// hold for the native and the Windows host, which draw the same pixels.
//
// Tolerance: every channel of every pixel within 2 levels of the reference,
// except at most 0.2 % of a picture's pixels (the edges of anti-aliased
// glyphs, which a FreeType of another version may shade a little
// differently), which may be off by up to 64. Anything more is a change in
// what the gauge shows.
//
// A failing comparison writes the picture drawn and a difference picture
// (the reference dimmed, pixels beyond the tolerance in red, those within
// it in yellow) beside the test program and prints their paths.
//
// With GOLDEN_REFRESH=1 in the environment the test writes the references
// and docs/gallery.md instead (scripts/refresh-golden.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/library.h"
#include "host/panel_setup.h"
#include "host/render/png_file.h"
#include "host/render/renderer.h"
#include "panel_plan/flight_state.h"

namespace {

using host::Image;
using host::Rgba;

// Per channel and inclusive: 100 against 102 is close enough, 100 against 103 makes the pixel odd.
constexpr int close_enough = 2;
// A share of the picture's pixels, cut down to a whole number: 80 x 80 = 6400 pixels give 12.8, so
// 12 may be odd.
constexpr double odd_pixels_allowed = 0.002;
// Holds for the worst pixel of the picture: a single channel off by 65 fails it, however few
// pixels are odd.
constexpr int odd_pixel_limit = 64;

struct Click {
  int x, y;
};

// One row of the table. The name becomes part of a file name, so it must be unique among the
// states of one module, or two states would share a reference. The defaults at the end let a row
// stop after its settings.
struct GoldenState {
  const char* module;
  const char* name;  // of the picture: GAUGE-NAME-day.png
  const char* what;  // what the picture shows
  std::vector<const char*> settings;
  std::vector<Click> clicks = {};  // each followed by two frames
  // Run after the last click, on top of the two frames that follow each click.
  int frames = 3;
};

// The clock's ET knob positions and the chronograph button.
constexpr Click et_run = {14, 100}, et_hold = {5, 130}, et_reset = {24, 130}, chr_button = {15, 19};
// The RMI's selector knobs: each click turns one between VOR and ADF.
constexpr Click left_selector = {40, 245}, right_selector = {170, 245};

// The table is built on the first call and then shared, so references to its rows stay valid for
// the whole run. Keep the rows of one module together: write_gallery opens a new section whenever
// the module changes from one row to the next.
const std::vector<GoldenState>& golden_states() {
  // clang-format off
  static const std::vector<GoldenState> states = {
      {"ins_gauge", "north-east", "Zurich: north latitude, east longitude", {"latitude=47.4582", "longitude=8.5555"}},
      {"ins_gauge", "north-west", "New York: north and west", {"latitude=40.6413", "longitude=-73.7781"}},
      {"ins_gauge", "south-east", "Sydney: south and east", {"latitude=-33.9399", "longitude=151.1753"}},
      {"ins_gauge", "south-west", "Santiago: south and west", {"latitude=-33.3930", "longitude=-70.7858"}},

      {"rmi_gauge", "both-pointers", "card on 287, pointer 1 on VOR 1, pointer 2 on VOR 2, both DMEs",
       {"heading=287", "vor1_radial=33.7", "nav1_status=1", "dme1_distance=12.3", "vor2_bearing=211.9",
        "nav2_status=1", "dme2_distance=7.5"}},
      {"rmi_gauge", "adf-selected", "both pointers switched to the ADF, bearing 121 relative",
       {"heading=13.7", "adf_bearing=121.1", "nav1_status=1", "dme1_distance=104.6", "nav2_status=0"},
       {left_selector, right_selector}},
      {"rmi_gauge", "mixed-selection", "pointer 1 on the ADF, pointer 2 on VOR 2",
       {"heading=95", "adf_bearing=300", "vor2_bearing=45", "nav1_status=0", "nav2_status=1", "dme2_distance=3.2"},
       {left_selector}},
      {"rmi_gauge", "heading-flag", "the selected IRS unit's heading invalid: the heading flag shows",
       {"irs_selected_unit=0", "irs0_mode=1", "irs0_heading=400", "heading=200", "vor1_radial=90", "nav1_status=1"}},
      {"rmi_gauge", "dme-dashes", "no DME on either side: dashes",
       {"heading=0", "vor1_radial=180", "nav1_status=0", "dme1_distance=-1", "vor2_bearing=90", "nav2_status=0",
        "dme2_distance=-1"}},

      {"altimeter_gauge", "mid-roll", "9,995 ft: the drums rolling into 10,000", {"altitude=9995ft", "baro_setting=1013.25mb"}},
      {"altimeter_gauge", "low-setting", "1,250 ft on a setting of 29.53 inHg", {"altitude=1250ft", "baro_setting=29.53inHg"}},
      {"altimeter_gauge", "unpowered", "no electrical power: the OFF flag over the drums",
       {"altitude=12390ft", "electrical_state=0"}},

      {"clock_gauge", "gmt", "14:07 GMT, the timers reset", {"gmt_hours=14", "gmt_minutes=7", "gmt_seconds=30"}},
      {"clock_gauge", "et-running", "the ET knob on RUN at 1 h 23 min", {"gmt_hours=9", "et_hours=83min"}, {et_run}, 5},
      {"clock_gauge", "et-held", "the ET knob on HLD at 0 h 42 min", {"gmt_hours=9", "et_hours=42min"}, {et_run, et_hold}},
      {"clock_gauge", "et-reset", "the ET knob on RST after a run", {"gmt_hours=9", "et_hours=42min"}, {et_run, et_reset}},
      {"clock_gauge", "chronograph-9-30", "the chronograph at 9 min 30 s: sweep hand on 30", {"chr_hours=9.5min"}},
      {"clock_gauge", "chronograph-150", "the chronograph at 150 min", {"chr_hours=150min", "chr_running=1"}},
      {"clock_gauge", "chronograph-reset", "the chronograph started, stopped and reset with its button",
       {"gmt_hours=9", "et_hours=42min"}, {chr_button, chr_button, chr_button}},
  };
  // clang-format on
  return states;
}

enum class Lighting { day, night };

// Cuts the module's name at "_gauge": "ins_gauge" gives "ins". A name without it is kept whole,
// since find then returns npos and substr takes everything.
std::string gauge_name(const GoldenState& state) {
  const std::string module = state.module;
  return module.substr(0, module.find("_gauge"));
}

// The one place that makes picture names, used for references, failure pictures and gallery links
// alike. The state "north-east" of "ins_gauge" by day gives "ins-north-east-day.png".
std::string file_name(const GoldenState& state, Lighting lighting) {
  return gauge_name(state) + "-" + state.name + (lighting == Lighting::day ? "-day" : "-night") + ".png";
}

// Builds a new setup, with its own panel, for every picture, so clicks and settings of one state
// can't carry over into the next. The frames run in a fixed order: two to settle, two after each
// click, then the state's own. The state "et-held" with two clicks gets 2 + 2 x 2 + 3 = 9.
Image draw(const GoldenState& state, Lighting lighting) {
  host::PanelSetup setup(host::standin_systems(), lighting == Lighting::day ? host::render::PanelLighting::day
                                                                           : host::render::PanelLighting::night);
  host::PanelStart start;
  // Both callbacks hold the state by reference, which is sound because the caller's row outlives
  // this call.
  start.load = [&state](host::Panel& panel) { return std::vector<host::Gauge*>{&panel.load_module(state.module)}; };
  start.ready_aircraft = false;
  start.set_inputs = [&state](host::Panel& panel) {
    for (const char* setting : state.settings) {
      // Each setting is a text such as "heading=287", parsed into a variable and the value to give
      // it on this panel.
      const tools::FlightSetting parsed = tools::parse_flight_setting(setting);
      parsed.variable->set(panel, parsed.value);
    }
  };
  // The load callback hands over a single gauge, so front() is the one to click and to take the
  // picture of.
  host::Gauge& gauge = *setup.start(start).front();
  host::Panel& panel = setup.panel();
  panel.run_frames(2);
  for (const Click& click : state.clicks) {
    gauge.click(click.x, click.y);
    // Lets the gauge act on one click before the next arrives: "et-reset" needs the knob to have
    // been on RUN before it goes to RST.
    panel.run_frames(2);
  }
  panel.run_frames(state.frames);
  // Returned by value, because the setup and its renderer end with this call.
  return setup.renderer().picture(gauge);
}

// Look at sized first: when it is false the counts are still 0 and the difference picture is
// empty, which otherwise reads like a perfect match.
struct Comparison {
  int odd = 0;        // pixels beyond close_enough
  int worst = 0;      // the largest channel difference
  bool sized = true;  // the sizes agree
  Image difference;
};

Comparison compare(const Image& drawn, const Image& reference) {
  Comparison result;
  // Checked before the loop, which uses one index for both pictures and would run past the end of
  // a smaller reference.
  if (drawn.width != reference.width || drawn.height != reference.height) {
    result.sized = false;
    return result;
  }
  result.difference = Image(drawn.width, drawn.height);
  for (std::size_t i = 0; i < drawn.pixels.size(); ++i) {
    const Rgba a = drawn.pixels[i], b = reference.pixels[i];
    // The subtraction is done in int, so it can go below zero before abs: 10 - 250 gives 240.
    // Alpha counts like the colours, and the largest of the four stands for the pixel.
    const int off = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
    // Taken over all pixels, also those within the tolerance, so it can be 1 or 2 while odd is 0.
    result.worst = std::max(result.worst, off);
    if (off > close_enough) ++result.odd;
    // A quarter of the brightness, 200 becoming 50, so that the marked pixels stand out from the
    // picture behind them.
    const auto dim = [](std::uint8_t channel) { return std::uint8_t(channel / 4); };
    // A difference of 3 or more is red, 1 or 2 is yellow, 0 shows the dimmed reference. Alpha is
    // set to 255 so that marks show even where the reference is transparent.
    result.difference.pixels[i] = off > close_enough ? Rgba{255, 0, 0, 255}
                                  : off > 0          ? Rgba{255, 220, 0, 255}
                                                     : Rgba{dim(b.r), dim(b.g), dim(b.b), 255};
  }
  return result;
}

// Only the exact text "1" turns refreshing on; "0" or "true" still compares. The null check comes
// first, as a std::string must not be made from a null pointer.
bool refreshing() {
  const char* refresh = std::getenv("GOLDEN_REFRESH");
  return refresh != nullptr && std::string(refresh) == "1";
}

// Settings come in backquotes with a space between them, then the clicks in the order they are
// made: "et-running" ends in "click (14, 100)".
std::string settings_text(const GoldenState& state) {
  std::string text;
  for (const char* setting : state.settings) text += std::string(text.empty() ? "" : " ") + "`" + setting + "`";
  for (const Click& click : state.clicks) {
    text += " click (" + std::to_string(click.x) + ", " + std::to_string(click.y) + ")";
  }
  return text;
}

void write_gallery(const std::string& path) {
  std::ofstream out(path);
  out << "# Gallery\n\n"
         "Every gauge in the states its golden tests draw, by day and at night: the reference\n"
         "pictures in `tests/golden/` that `golden_tests` compares against. Each row gives the\n"
         "flight variables the picture was drawn at (as `gauge_render` takes them) and the clicks\n"
         "on the gauge's areas, in the gauge's pixels. `bash scripts/refresh-golden.sh` draws\n"
         "them again and writes this page.\n";
  // Starts empty, so the first row always opens a section with its table head.
  std::string gauge;
  for (const GoldenState& state : golden_states()) {
    if (gauge_name(state) != gauge) {
      gauge = gauge_name(state);
      out << "\n## " << state.module << "\n\n| state | by day | at night |\n|---|---|---|\n";
    }
    // Each state must stay on one line to be one table row, and its texts go in unescaped, so a
    // vertical bar in one of them would split the cell. The links climb one folder because the
    // page lies in docs.
    out << "| **" << state.name << "**: " << state.what << "<br>" << settings_text(state) << " | ![" << state.name
        << " by day](../tests/golden/" << file_name(state, Lighting::day) << ") | ![" << state.name
        << " at night](../tests/golden/" << file_name(state, Lighting::night) << ") |\n";
  }
}

TEST(GoldenPictures, EveryStateLooksAsItsReference) {
  // Literals side by side are joined by the compiler, so GOLDEN_DIRECTORY has to be defined as a
  // quoted string.
  const std::string references = GOLDEN_DIRECTORY "/";
  // Refreshing writes every reference anew and returns before any comparison, so such a run says
  // nothing about whether the pictures had changed.
  if (refreshing()) {
    std::filesystem::create_directories(references);
    for (const GoldenState& state : golden_states()) {
      for (Lighting lighting : {Lighting::day, Lighting::night}) {
        host::render::write_png(draw(state, lighting), references + file_name(state, lighting));
      }
    }
    write_gallery(GALLERY_FILE);
    // Two pictures for each state, day and night: the 19 states make 38.
    std::printf("wrote %zu references in %s and %s\n", 2 * golden_states().size(), references.c_str(), GALLERY_FILE);
    return;
  }
  const std::string failures = host::program_folder() + "golden-failures/";
  for (const GoldenState& state : golden_states()) {
    for (Lighting lighting : {Lighting::day, Lighting::night}) {
      const std::string name = file_name(state, lighting);
      SCOPED_TRACE(name + ": " + state.what);
      const Image drawn = draw(state, lighting);
      // Asked before reading the file, and followed by continue, so one missing reference doesn't
      // keep the remaining states from being compared.
      if (!std::filesystem::exists(references + name)) {
        ADD_FAILURE() << "no reference " << references + name << " (scripts/refresh-golden.sh records it)";
        continue;
      }
      const Comparison result = compare(drawn, host::render::read_png(references + name));
      const int allowed = int(odd_pixels_allowed * double(drawn.pixels.size()));
      // All three must hold; sized comes first because the other two mean nothing without it.
      if (result.sized && result.odd <= allowed && result.worst <= odd_pixel_limit) continue;
      std::filesystem::create_directories(failures);
      const std::string actual = failures + name, difference = failures + "difference-" + name;
      host::render::write_png(drawn, actual);
      // With sizes that differ there is no difference picture to write, and the message below
      // leaves out its path.
      if (result.sized) host::render::write_png(result.difference, difference);
      // Records the failure and goes on, so one run reports every picture that differs.
      ADD_FAILURE() << name << " differs from its reference: "
                    << (result.sized ? std::to_string(result.odd) + " pixels off by more than " +
                                           std::to_string(close_enough) + " (" + std::to_string(allowed) +
                                           " allowed), the worst by " + std::to_string(result.worst)
                                     : std::string("the sizes differ"))
                    << "\n  drawn: " << actual << (result.sized ? "\n  difference: " + difference : std::string());
    }
  }
}

}  // namespace
