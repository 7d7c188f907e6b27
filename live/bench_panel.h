// The bench's panel: its gauges loaded, set up and started as a plan says,
// laid out, drawn and clicked. Everything the bench asks of the host goes
// through here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/panel.h"
#include "host/render/renderer.h"
#include "tools/flight_state.h"
#include "tools/panel_file.h"
#include "tools/panel_picture.h"

namespace live {

enum class MouseButton { left, right };

// A child mouse area of a gauge, in the gauge's own pixels and placed on the
// panel.
struct MouseArea {
  int number;  // 1 for the first child area
  host::Box own, placed;
  int cursor;
  std::uint32_t buttons;
};

struct ClickAnswer {
  const host::Gauge* gauge = nullptr;  // null: no gauge took the click
  int area = 0;                        // 0: none
  std::vector<std::uint32_t> key_events;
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
  // UsageError for a module that is not there, HostError for one that fails.
  BenchPanel(const tools::PanelPlan& plan, const std::vector<tools::FlightSetting>& settings);
  // Kills every gauge, then unloads them last first.
  ~BenchPanel();

  host::Panel& host() { return panel_; }
  const tools::PanelLayout& layout() const { return layout_; }
  std::uint64_t frame() const { return frames_; }
  // A HostError from a gauge routine reaches the caller; the frame counts.
  void run_frame();
  void set_night(bool night);
  host::Image picture() const;

  std::vector<MouseArea> areas(const host::Gauge& gauge) const;
  ClickAnswer click(int x, int y, MouseButton button);
  PanelEvents take_events();

 private:
  struct Placed {
    host::Gauge* gauge;
    host::Box box;
  };
  std::optional<Placed> gauge_at(int x, int y) const;

  host::Panel panel_;
  host::render::PixelRenderer renderer_;
  std::vector<host::Gauge*> gauges_;
  tools::PanelLayout layout_;
  std::uint64_t frames_ = 0;
  std::vector<std::string> records_seen_;
};

}  // namespace live
