// Drives a panel of real gauge modules with actions read from bytes: frames,
// raw token values, named-record bytes, clicks, key events, kill and
// reinstall, and (for the stress program) frames drawn by day and by night
// and loading and unloading the modules. The fuzz targets and the stress
// program share it.
#pragma once

#include <vector>

#include "fuzz/byte_stream.h"
#include "fuzz/fuzzed_gauges.h"
#include "host/panel.h"
#include "host/render/renderer.h"

namespace fuzz {

struct DrivenGauge {
  const FuzzedGauge* kind;
  host::Gauge* gauge = nullptr;  // null while not loaded

  bool started() const { return gauge != nullptr && gauge->started(); }
};

class PanelDriver {
 public:
  // Loads every module. For the stress program the actions also draw the
  // panel, and unload and load the modules again; for a fuzzer each module
  // stays loaded.
  PanelDriver(host::Panel& panel, const std::vector<const FuzzedGauge*>& kinds, bool stress);

  // Every input starts with each loaded gauge placed, no named records and
  // the gauges' tokens at zero. A gauge is not placed anew for every input
  // (an install costs as much as many frames), so a module's own state runs
  // on from the inputs before: a finding may need the inputs that led to it.
  void reset();
  // Acts until the bytes are used up.
  void run(ByteStream& input);
  // Frames run so far, of one gauge or of the whole panel.
  long frames() const { return frames_; }
  // Modules the actions unloaded.
  long unloads() const { return unloads_done_; }

 private:
  void act(ByteStream& input);
  DrivenGauge& pick(ByteStream& input);
  void load(DrivenGauge& driven);
  void unload(DrivenGauge& driven);
  void start(DrivenGauge& driven);
  void kill(DrivenGauge& driven);
  void set_token(ByteStream& input);
  void write_record(ByteStream& input, bool whole_value);
  void click(ByteStream& input);
  void send_key_event(ByteStream& input);
  void panel_frames(ByteStream& input);
  // Panel frames with the renderer drawing every gauge.
  void drawn_frame(ByteStream& input);

  host::Panel& panel_;
  std::vector<DrivenGauge> gauges_;
  bool stress_;
  host::render::PixelRenderer renderer_;
  long frames_ = 0;
  long unloads_done_ = 0;
};

}  // namespace fuzz
