// The renderer keeps each gauge's picture and repaints only what changed.
// Over long randomised runs of every gauge and of the whole panel (flight
// variables, power and lighting, the panel lights, clicks on the knobs, a
// redraw request, a reinstall), every frame's kept picture must be the one a
// whole redraw gives, bit for bit, and every pixel that changed from the
// frame before must lie in the damage the renderer reported. The panel's
// picture is kept too, laid again only within that damage, through layouts
// that scale gauges up and down and lay them over each other: every frame
// it must be the panel composed whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/panel_setup.h"
#include "host/render/panel_picture.h"
#include "host/render/renderer.h"
#include "host/simulation/electrical.h"
#include "host/simulation/systems.h"
#include "support.h"

namespace {

using host::Box;
using host::Image;

// Flight variables with the ranges the randomised runs draw from: beyond
// what an instrument shows, so its drums and pointers reach their stops.
struct Range {
  const char* variable;
  double low, high;
  bool whole = false;  // a word or a count: whole numbers only
};
constexpr Range ranges[] = {
    {"latitude", -95, 95},         {"longitude", -185, 185},          {"heading", -30, 400},
    {"vor1_radial", 0, 360},       {"vor2_bearing", -360, 360},       {"adf_bearing", 0, 720},
    {"nav1_status", 0, 255, true}, {"nav2_status", 0, 255, true},     {"dme1_distance", -1, 400},
    {"dme2_distance", -1, 400},    {"irs_selected_unit", 0, 2, true}, {"irs0_heading", 0, 400},
    {"altitude", -2000, 50000},    {"baro_setting", 900, 1100},       {"gmt_hours", 0, 23, true},
    {"gmt_minutes", 0, 59, true},  {"gmt_seconds", 0, 59.9},          {"et_hours", 0, 30},
    {"chr_hours", 0, 3},           {"chr_running", 0, 1, true},       {"et_running", 0, 1, true},
};

// The variables that live in named records are set before the gauges
// start, so that the gauges bind the records.
constexpr const char* published_first[] = {"electrical_state", "irs0_mode", "et_hours", "chr_hours"};

std::string describe(const Box& box) {
  std::ostringstream text;
  text << "(" << box.x << ", " << box.y << ") " << box.width << " x " << box.height;
  return text.str();
}

bool within(const std::vector<Box>& boxes, int x, int y) {
  for (const Box& box : boxes) {
    if (box.contains(x, y)) return true;
  }
  return false;
}

// The layouts a panel run goes through in turn, each made from the default
// row of the INS, the RMI, the altimeter and the clock.
struct PanelLayout {
  const char* what;
  void (*from_row)(host::Layout& layout, const std::vector<host::Gauge*>& gauges);
};

// Places the gauge at (x, y) at times/over its size in the row, the panel
// grown to hold it.
void place(host::Layout& layout, const host::Gauge& gauge, int x, int y, int times = 1, int over = 1) {
  const Box own = *layout.box_of(gauge);
  const Box box{x, y, own.width * times / over, own.height * times / over};
  layout.place(gauge, box);
  layout.width = std::max(layout.width, box.x + box.width);
  layout.height = std::max(layout.height, box.y + box.height);
}

const PanelLayout panel_layouts[] = {
    {"the row at the gauges' own sizes", [](host::Layout&, const std::vector<host::Gauge*>&) {}},
    {"the RMI at two thirds of its size",
     [](host::Layout& layout, const std::vector<host::Gauge*>& gauges) {
       const Box rmi = *layout.box_of(*gauges[1]);
       place(layout, *gauges[1], rmi.x, rmi.y, 2, 3);
     }},
    {"the altimeter at twice its size, the clock over its corner",
     [](host::Layout& layout, const std::vector<host::Gauge*>& gauges) {
       const Box altimeter = *layout.box_of(*gauges[2]);
       place(layout, *gauges[2], altimeter.x, altimeter.y, 2, 1);
       place(layout, *gauges[3], altimeter.x + altimeter.width * 3 / 2, altimeter.y + altimeter.height);
     }},
    {"the RMI at three quarters over the INS, the panel's edge through the clock",
     [](host::Layout& layout, const std::vector<host::Gauge*>& gauges) {
       const Box ins = *layout.box_of(*gauges[0]), clock = *layout.box_of(*gauges[3]);
       place(layout, *gauges[1], ins.x + ins.width / 2, ins.y + 20, 3, 4);
       layout.width = clock.x + clock.width / 2;
     }},
    {"the clock taken off, the INS moved past the altimeter at three halves of its size",
     [](host::Layout& layout, const std::vector<host::Gauge*>& gauges) {
       const Box altimeter = *layout.box_of(*gauges[2]);
       layout.remove(*gauges[3]);
       place(layout, *gauges[0], altimeter.x + altimeter.width + 5, 3, 3, 2);
     }},
};

class RandomRun {
 public:
  RandomRun(const std::vector<std::string>& modules, std::uint32_t seed)
      : panel_(setup_.panel()), renderer_(setup_.renderer()), random_(seed) {
    host::PanelStart start;
    start.load = [&modules](host::Panel& panel) {
      std::vector<host::Gauge*> gauges;
      for (const std::string& module : modules) gauges.push_back(&panel.load_module(module));
      return gauges;
    };
    start.ready_aircraft = false;
    start.set_inputs = [](host::Panel& panel) {
      for (const char* name : published_first) host::find_flight_variable(name)->set(panel, name[0] == 'e' ? 2 : 0);
    };
    gauges_ = setup_.start(start);
  }

  void lay_out(const PanelLayout& layout) {
    host::Layout laid = host::Layout::row(gauges_);
    layout.from_row(laid, gauges_);
    panel_.set_layout(laid);
    // As the bench does: the panel's picture follows the layout at once.
    kept_.update(panel_, renderer_);
    new_layout_ = true;
  }

  // One step of the run: some inputs change, then a frame, then the check.
  void step(int frame) {
    switch (pick(12)) {
      case 0:
        renderer_.set_lighting(pick(2) == 0 ? host::render::PanelLighting::day : host::render::PanelLighting::night);
        break;
      case 1: host::electrical::set_state(panel_, std::int32_t(pick(3))); break;
      case 2: {
        host::Gauge& gauge = *gauges_[pick(gauges_.size())];
        gauge.click(int(pick(std::size_t(renderer_.picture(gauge).width) + 1)),
                    int(pick(std::size_t(renderer_.picture(gauge).height) + 1)));
        break;
      }
      case 3: gauges_[pick(gauges_.size())]->root()->draw_flags &= ~frame::draw_drawn; break;
      case 4:
        // Now and then a gauge is installed anew; rarely, so that runs of
        // small changes dominate.
        if (pick(8) == 0) {
          host::Gauge& gauge = *gauges_[pick(gauges_.size())];
          gauge.kill();
          gauge.start();
        }
        break;
      case 5: break;  // the frame as the systems alone move it
      default:
        for (std::size_t n = pick(3) + 1; n > 0; --n) {
          const Range& range = ranges[pick(std::size(ranges))];
          std::uniform_real_distribution<double> value(range.low, range.high);
          const double drawn = value(random_);
          host::find_flight_variable(range.variable)->set(panel_, range.whole ? std::round(drawn) : drawn);
        }
    }
    previous_.clear();
    for (const host::Gauge* gauge : gauges_) previous_.push_back(renderer_.picture(*gauge));
    panel_.run_frames(1);
    kept_.update(panel_, renderer_);
    for (std::size_t i = 0; i < gauges_.size(); ++i) check(*gauges_[i], previous_[i], frame);
    if (gauges_.size() > 1) check_panel(frame);
  }

 private:
  std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }

  void check(const host::Gauge& gauge, const Image& before, int frame) {
    const Image& kept = renderer_.picture(gauge);
    const Image whole = renderer_.redrawn_whole(gauge);
    const std::string where = gauge.name() + ", frame " + std::to_string(frame);
    ASSERT_EQ(kept.width, whole.width) << where;
    ASSERT_EQ(kept.height, whole.height) << where;
    const std::vector<Box>& damage = renderer_.damage(gauge);
    for (int y = 0; y < kept.height; ++y) {
      for (int x = 0; x < kept.width; ++x) {
        ASSERT_EQ(kept.at(x, y), whole.at(x, y)) << where << ": the kept picture differs at (" << x << ", " << y << ")";
        if (before.width == kept.width && before.height == kept.height && !(before.at(x, y) == kept.at(x, y))) {
          ASSERT_TRUE(within(damage, x, y)) << where << ": pixel (" << x << ", " << y << ") changed outside the damage";
        }
      }
    }
    for (std::size_t i = 0; i < damage.size(); ++i) {
      const Box& box = damage[i];
      ASSERT_FALSE(box.empty()) << where;
      ASSERT_TRUE(box.x >= 0 && box.y >= 0 && box.x + box.width <= kept.width && box.y + box.height <= kept.height)
          << where << ": damage " << describe(box) << " leaves the picture";
      for (std::size_t j = i + 1; j < damage.size(); ++j) {
        ASSERT_TRUE(host::intersected(box, damage[j]).empty()) << where << ": damage boxes overlap";
      }
    }
  }

  // The kept panel picture is the panel composed whole, and every panel
  // pixel that changed on a layout kept lies in the panel's damage.
  void check_panel(int frame) {
    const bool same_layout = !std::exchange(new_layout_, false);
    Image composed = host::render::compose_panel(panel_, renderer_);
    const Image& kept = kept_.image();
    const std::string where = "panel, frame " + std::to_string(frame);
    ASSERT_EQ(kept.width, composed.width) << where;
    ASSERT_EQ(kept.height, composed.height) << where;
    const std::vector<Box> damage = renderer_.panel_damage(panel_.layout());
    for (int y = 0; y < composed.height; ++y) {
      for (int x = 0; x < composed.width; ++x) {
        ASSERT_EQ(kept.at(x, y), composed.at(x, y))
            << where << ": the kept picture differs at (" << x << ", " << y << ")";
        if (same_layout && !(composed.at(x, y) == composed_.at(x, y))) {
          ASSERT_TRUE(within(damage, x, y)) << where << ": pixel (" << x << ", " << y << ") changed outside the damage";
        }
      }
    }
    composed_ = std::move(composed);
  }

  host::PanelSetup setup_;
  host::Panel& panel_;
  host::render::PixelRenderer& renderer_;
  host::render::PanelPicture kept_;
  Image composed_;
  bool new_layout_ = true;  // composed_ shows another layout, or nothing
  std::vector<host::Gauge*> gauges_;
  std::vector<Image> previous_;
  std::mt19937 random_;
};

constexpr int frames_per_run = 400;

TEST(IncrementalRedraw, EveryGaugeMatchesItsWholeRedrawEveryFrame) {
  for (const char* module : {"ins_gauge", "rmi_gauge", "altimeter_gauge", "clock_gauge"}) {
    SCOPED_TRACE(module);
    RandomRun run({module}, 20261224);
    for (int frame = 0; frame < frames_per_run && !::testing::Test::HasFatalFailure(); ++frame) run.step(frame);
  }
}

TEST(IncrementalRedraw, TheWholePanelMatchesItsWholeRedrawEveryFrame) {
  RandomRun run({"ins_gauge", "rmi_gauge", "altimeter_gauge", "clock_gauge"}, 1224);
  int frame = 0;
  for (const PanelLayout& layout : panel_layouts) {
    SCOPED_TRACE(layout.what);
    run.lay_out(layout);
    for (const int end = frame + frames_per_run / int(std::size(panel_layouts));
         frame < end && !::testing::Test::HasFatalFailure(); ++frame) {
      run.step(frame);
    }
  }
}

TEST(IncrementalRedraw, AFrameThatChangesNothingReportsNoDamage) {
  host::Panel panel;
  host::render::PixelRenderer renderer;
  panel.set_renderer(&renderer);
  host::Gauge& gauge = panel.load_module("altimeter_gauge");
  gauge.start();
  panel.run_frames(1);
  ASSERT_EQ(renderer.damage(gauge).size(), 1u) << "the first plot draws the gauge whole";
  EXPECT_EQ(renderer.damage(gauge)[0], (Box{0, 0, renderer.picture(gauge).width, renderer.picture(gauge).height}));
  panel.run_frames(1);
  EXPECT_TRUE(renderer.damage(gauge).empty());
  host::find_flight_variable("altitude")->set(panel, 1234);
  panel.run_frames(1);
  ASSERT_FALSE(renderer.damage(gauge).empty());
  for (const Box& box : renderer.damage(gauge)) {
    EXPECT_LT(box.width * box.height, renderer.picture(gauge).width * renderer.picture(gauge).height) << describe(box);
  }
  // On a panel, where the layout puts the gauge, at twice its size.
  const int width = renderer.picture(gauge).width, height = renderer.picture(gauge).height;
  host::Layout layout;
  layout.width = 100 + 2 * width;
  layout.height = 7 + 2 * height;
  layout.place(gauge, {100, 7, 2 * width, 2 * height});
  const std::vector<Box> on_panel = renderer.panel_damage(layout);
  ASSERT_EQ(on_panel.size(), renderer.damage(gauge).size());
  for (std::size_t i = 0; i < on_panel.size(); ++i) {
    const Box& part = renderer.damage(gauge)[i];
    EXPECT_EQ(on_panel[i], (Box{100 + 2 * part.x, 7 + 2 * part.y, 2 * part.width, 2 * part.height})) << describe(part);
  }
}

TEST(IncrementalRedraw, AnUnloadedGaugeLeavesNothingKeptAndItsSuccessorIsDrawnWhole) {
  host::Panel panel;
  auto renderer = std::make_unique<host::render::PixelRenderer>();
  panel.set_renderer(renderer.get());
  host::Gauge& clock = panel.load_module("clock_gauge");
  for (int round = 0; round < 3; ++round) {
    host::Gauge& altimeter = panel.load_module("altimeter_gauge");
    altimeter.start();
    if (round == 0) clock.start();
    panel.run_frames(2);
    ASSERT_EQ(renderer->gauges_kept(), 2u) << "round " << round;
    panel.unload(altimeter);
    EXPECT_EQ(renderer->gauges_kept(), 1u) << "round " << round << ": the unloaded gauge's record stays";
  }
  // The next altimeter, wherever it lands, starts from a whole picture.
  host::Gauge& altimeter = panel.load_module("altimeter_gauge");
  altimeter.start();
  panel.run_frames(1);
  ASSERT_EQ(renderer->damage(altimeter).size(), 1u);
  EXPECT_EQ(renderer->damage(altimeter)[0], (Box{0, 0, renderer->picture(altimeter).width, renderer->picture(altimeter).height}));
  // A renderer that goes before its panel is no longer told anything.
  renderer.reset();
  EXPECT_EQ(panel.renderer(), nullptr);
  panel.unload(altimeter);
}

}  // namespace
