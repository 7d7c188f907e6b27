// The stand-in panel host: it loads gauge modules, gives them the services
// table, feeds them variables and named records through its systems, acts
// on their key events, routes clicks through its layout and drives them
// frame by frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/gauge.h"
#include "host/key_events.h"
#include "host/layout.h"
#include "host/mouse.h"
#include "host/named_records.h"
#include "host/service_log.h"
#include "host/system.h"
#include "host/tokens.h"

namespace host {

// Draws a gauge's tree, as it is then, when the gauge calls
// element_list_plot; whole_gauge: the gauge asked for all of it anew (its
// root's bit 31 was clear). The panel that draws with it tells it when a
// gauge goes, so that nothing it keeps for the gauge outlives it; a
// renderer that goes first leaves that panel without one.
class Renderer {
 public:
  Renderer() = default;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  virtual ~Renderer();
  virtual void plot(Gauge& gauge, bool whole_gauge) = 0;
  // The gauge is being unloaded.
  virtual void forget(const Gauge&) {}

 private:
  friend class Panel;
  Panel* panel_ = nullptr;
};

class Panel {
 public:
  // One panel at a time: the services table reaches the panel that is alive.
  // Each system is installed with it, in order.
  explicit Panel(Systems systems = standin_systems());
  // Kills every started gauge and unloads every module, the last loaded first.
  ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;
  static Panel& active();

  // Loads a module file, and the gauge of that name from it (the first it
  // lists when the name is empty). A gauge already on the panel is refused:
  // its records are static data of its module, so it has one instance (a
  // module's other gauges can be loaded beside it).
  Gauge& load(const std::string& path, const std::string& expected_name = "");
  // Loads a built module by its name ("ins_gauge") from the gauges folder
  // beside the running program.
  Gauge& load_module(const std::string& module, const std::string& expected_name = "");
  // Runs the gauge's kill routine when it was started and not killed since,
  // then unloads its module.
  void unload(Gauge& gauge);
  const std::vector<std::unique_ptr<Gauge>>& gauges() const { return gauges_; }

  // 20 frames a second of simulated time.
  static constexpr double default_frame_seconds = 0.05;
  double frame_seconds() const { return frame_seconds_; }
  void set_frame_seconds(double seconds) { frame_seconds_ = seconds; }
  // Frames run so far.
  std::uint64_t frame_number() const { return frame_number_; }
  // One panel frame: every system advances by the frame's time step, then
  // every gauge runs update, generate and draw. A HostError that a gauge's
  // routine or a system's service call met reaches the caller. A gauge
  // stopped in a frame (see Gauge::stopped) lets the others run: its error
  // is thrown once the frame is over, and later frames pass it by.
  void run_frames(int count = 1);

  // The system of that name, or null.
  System* system(const std::string& name);
  const Systems& systems() const { return systems_; }
  // Installed at once; advanced after the systems before it.
  void add_system(std::unique_ptr<System> system);
  // In the place of the system of that name, whose key event actions go;
  // throws HostError when there is none.
  void replace_system(const std::string& name, std::unique_ptr<System> system);

  // Where each gauge sits. Until a program changes it through layout(),
  // the panel keeps every installed gauge in the default row; const
  // access reads it without taking it over.
  Layout& layout();
  const Layout& layout() const { return layout_; }
  // Throws HostError for a side beyond Layout::max_side.
  void set_layout(Layout layout);
  // What lies under a point of the panel, for that button; acts on nothing.
  Hit hit_test(int x, int y, MouseButton button = MouseButton::left) const;
  // Clicks there: the area's handler, or its key event.
  Hit click(int x, int y, MouseButton button = MouseButton::left);

  Tokens& tokens() { return tokens_; }
  NamedRecords& records() { return records_; }
  KeyEvents& key_events() { return key_events_; }
  ServiceLog& service_log() { return service_log_; }
  // Off by default: the log grows with every service call. Tests that read
  // it turn it on.
  void keep_service_log(bool keep) { keep_service_log_ = keep; }
  bool keeps_service_log() const { return keep_service_log_; }
  void set_renderer(Renderer* renderer);
  Renderer* renderer() const { return renderer_; }

  // The gauge that an element tree, GaugeHeader or module handle belongs to.
  Gauge* gauge_with_root(const frame::ElementHeader* root);
  Gauge* gauge_with_header(const frame::GaugeHeader* header);
  Gauge* gauge_with_handle(const void* handle);
  // Problems a service met outside any known gauge; the routine or frame
  // during which they came up reports them.
  std::vector<std::string>& stray_errors() { return stray_errors_; }

 private:
  friend class Gauge;
  // A gauge installed or killed: the default row follows.
  void arrange();

  Tokens tokens_;
  NamedRecords records_;
  KeyEvents key_events_;
  ServiceLog service_log_;
  bool keep_service_log_ = false;
  std::vector<std::unique_ptr<Gauge>> gauges_;
  Systems systems_;
  double frame_seconds_ = default_frame_seconds;
  std::uint64_t frame_number_ = 0;
  Layout layout_;
  bool default_layout_ = true;
  std::vector<std::string> stray_errors_;
  Renderer* renderer_ = nullptr;
};

}  // namespace host
