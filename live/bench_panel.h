// The bench's panel: its gauges loaded, set up and started as a plan says,
// laid out, drawn and clicked. Everything the bench asks of the host goes
// through here. The panel kills and unloads its gauges when it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/panel.h"
#include "host/panel_setup.h"
#include "host/render/panel_picture.h"
#include "host/render/renderer.h"
#include "panel_plan/flight_state.h"
#include "panel_plan/panel_file.h"

namespace live {

// A child mouse area of a gauge as it lies on the panel, scaled with the
// gauge.
struct MouseArea {
  host::Box placed;
  int cursor;
};

struct ClickAnswer {
  const host::Gauge* gauge = nullptr;  // null: no gauge took the click
  int area = 0;                        // 0: none
  int gauge_x = 0, gauge_y = 0;        // the point in the gauge's own pixels
  std::vector<std::uint32_t> key_events;
  host::MouseButton button = host::MouseButton::left;
};

// A sound call a gauge made, with the WAVE its module holds under that name
// (empty when the call stops a sound or names none the module has).
struct PlayedSound {
  std::string gauge, name;
  std::uint32_t flags;
  std::vector<std::uint8_t> wave;
};

// What the panel did since it was last asked.
struct PanelEvents {
  std::vector<std::uint32_t> key_events;
  std::vector<PlayedSound> sounds;
  std::vector<std::string> records_published;
};

class BenchPanel {
 public:
  // Loads the plan's gauges, applies the settings and starts them. Throws
  // host::RequestError for a module that is not there, HostError for one that fails.
  BenchPanel(const tools::PanelPlan& plan, const std::vector<tools::FlightSetting>& settings);
  host::Panel& host() { return panel_; }
  const host::Layout& layout() const { return panel_.layout(); }
  std::uint64_t frame() const { return panel_.frame_number(); }
  // A HostError from a gauge routine reaches the caller.
  void run_frame();
  // The gauges show it as they plot in the frames that follow.
  void set_night(bool night);
  // The panel as the gauges last plotted it, kept from frame to frame.
  const host::Image& picture() const { return picture_.image(); }
  // The parts of the panel, in panel pixels, that changed since the last
  // take, by frames and clicks alike: the whole panel when its layout
  // changed. Boxes close together come as the one box around them.
  std::vector<host::Box> take_changes() { return std::exchange(changes_, {}); }

  std::vector<MouseArea> areas(const host::Gauge& gauge);
  ClickAnswer click(int x, int y, host::MouseButton button);
  // Clicks a gauge's area (1 for the first child area) at a point of its
  // own, whatever lies over it on the panel: as the keyboard and the wheel
  // reach it. Without a button, the left where the area takes it, else the
  // right. Throws host::RequestError for a gauge or area that is not there.
  ClickAnswer click_area(const std::string& gauge_name, int number, std::optional<host::MouseButton> button);
  PanelEvents take_events();

  // Lays the panel out as the plan says, each gauge named in the plan's
  // module: a gauge it adds is loaded, installed and initialised, and run
  // once so that it shows; one it leaves out is killed and unloaded. Throws
  // what loading or starting a gauge throws, the panel left as it was.
  // Returns what the kill routines of the gauges taken off reported.
  std::vector<std::string> lay_out(const tools::PanelPlan& plan);

 private:
  // After anything that may have made a gauge plot: a frame, a layout, a
  // click (a module may plot from its mouse routine as well as from its
  // drawing). The renderer keeps the damage of the last plot only.
  void follow_plots();

  host::PanelSetup setup_;
  host::Panel& panel_;
  host::render::PanelPicture picture_;
  std::vector<host::Box> changes_;
  std::vector<std::string> records_seen_;
};

}  // namespace live
