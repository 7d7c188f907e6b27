// One loaded gauge module and its gauge, driven through its seven routines.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/records.h"
#include "host/element_tree.h"
#include "host/geometry.h"
#include "host/image.h"
#include "host/library.h"
#include "host/module_call.h"
#include "host/mouse.h"

namespace host {

class Panel;

class Gauge {
 public:
  // Loads the module file and takes the gauge of that name from those its
  // Linkage lists, the first when gauge_name is empty; throws HostError when
  // the file is not a gauge module or lists no such gauge.
  Gauge(Panel& panel, const std::string& path, const std::string& gauge_name);
  ~Gauge();
  Gauge(const Gauge&) = delete;
  Gauge& operator=(const Gauge&) = delete;

  const std::string& path() const { return path_; }
  // The module it came from: its file's name without the extension.
  std::string module() const;
  std::string name() const { return header_->name; }
  frame::GaugeHeader& header() { return *header_; }
  frame::ElementHeader* root() const { return *header_->element_list; }
  const Library& library() const { return *library_; }
  void* module_handle() const { return library_->handle(); }
  // The module's exported records, as the host found them.
  void* symbol(const char* name) const { return library_->symbol(name); }
  // The names of every gauge the module's Linkage lists, this one among them.
  std::vector<std::string> module_gauge_names() const;

  // The seven routines. install and initialize throw HostError when the
  // host could not do what the gauge asked (a missing bitmap, say).
  void query();
  void install();
  void initialize();
  void update();
  void generate(std::uint32_t phase);
  void draw();
  void kill();
  // install then initialize, as the panel does when it places the gauge.
  void start();
  // Installed and not killed since: what unloading must kill.
  bool started() const { return started_; }
  // update, generate and draw, as the panel does every frame.
  void run_frame(std::uint32_t phase = 0);

  // The background's size in pixels; empty while the gauge is not installed.
  Box size() const;

  // What lies under a point of the background for the button; acts on nothing.
  Hit hit_test(int x, int y, MouseButton button = MouseButton::left);
  // Where a click with the button reaches that area (1 for the first child
  // area), as a finger would press it: the point of the background nearest
  // the area's centre that the hit test gives to the area. None when other
  // areas cover all of it on the background, or the area takes no such
  // button or is not there.
  std::optional<Point> click_point(int area, MouseButton button);
  // Clicks a point of the background: the first area there that accepts the
  // button runs its handler or sends its key event. Returns its number (1
  // for the first child area), 0 when no area took the click.
  int click(int x, int y, MouseButton button = MouseButton::left);

  ElementTree& elements() { return elements_; }
  const ElementTree& elements() const { return elements_; }
  MouseAreas& mouse() { return mouse_; }
  // The text in a string element's buffer.
  std::string text(const frame::ElementHeader* element) const;
  // The value the host took from an element at the last update.
  double value(const frame::ElementHeader* element) const;

  // Problems the services met while a routine ran; reported by that routine.
  std::vector<std::string>& errors() { return errors_; }

  // A gauge is stopped when its module did what the host cannot carry on
  // from (called a service the host does not provide): the host calls none
  // of its routines, callbacks or handlers again, and its picture stays as
  // it was last drawn. The reason is reported by the routine it stopped in.
  void stop(const std::string& reason);
  bool stopped() const { return !stop_reason_.empty(); }
  const std::string& stop_reason() const { return stop_reason_; }

 private:
  void report_errors(const char* routine);
  // Calls one of the gauge's routines, unless it is stopped or the gauge
  // has none (a module may leave any of them out), then reports what the
  // services met.
  template <typename Routine, typename... Args>
  void run(const char* name, Routine routine, Args... args) {
    if (stopped() || routine == nullptr) return;
    call_module(this, [&] { routine(args...); });
    report_errors(name);
  }

  Panel& panel_;
  std::string path_;
  std::unique_ptr<Library> library_;
  frame::GaugeHeader* header_ = nullptr;
  ElementTree elements_;
  MouseAreas mouse_;
  std::vector<std::string> errors_;
  std::string stop_reason_;
  bool started_ = false;
};

}  // namespace host
