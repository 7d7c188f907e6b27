// One loaded gauge module and its gauge, driven through its seven routines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/records.h"
#include "host/element_tree.h"
#include "host/image.h"
#include "host/library.h"
#include "host/mouse.h"

namespace host {

class Panel;

// The draw flags each element had when the host last plotted the tree.
struct PlotRecord {
  std::vector<std::pair<const frame::ElementHeader*, std::uint32_t>> flags;
  bool whole_gauge = false;  // the root's bit 31 was clear: everything drawn anew
};

class Gauge {
 public:
  // Loads the module file and reads its Linkage; throws HostError when the
  // file is not a gauge module, or holds a gauge of another name than
  // expected_name (when one is given).
  Gauge(Panel& panel, const std::string& path, const std::string& expected_name);
  ~Gauge();
  Gauge(const Gauge&) = delete;
  Gauge& operator=(const Gauge&) = delete;

  const std::string& path() const { return path_; }
  std::string name() const { return header_->name; }
  frame::GaugeHeader& header() { return *header_; }
  frame::ElementHeader* root() const { return *header_->element_list; }
  const Library& library() const { return *library_; }
  void* module_handle() const { return library_->handle(); }
  // The module's exported records, as the host found them.
  void* symbol(const char* name) const { return library_->symbol(name); }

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
  // update, generate and draw, as the panel does every frame.
  void run_frame(std::uint32_t phase = 0);

  // Routes a click at a point of the background; see MouseAreas::click.
  int click(int x, int y);

  ElementTree& elements() { return elements_; }
  const ElementTree& elements() const { return elements_; }
  MouseAreas& mouse() { return mouse_; }
  const MouseAreas& mouse() const { return mouse_; }
  const PlotRecord& last_plot() const { return last_plot_; }
  PlotRecord& last_plot() { return last_plot_; }
  // The gauge as the panel's renderer last drew it, at its background's size.
  const Image& picture() const { return picture_; }
  Image& picture() { return picture_; }
  // The text in a string element's buffer.
  std::string text(const frame::ElementHeader* element) const;
  // The value the host took from an element at the last update.
  double value(const frame::ElementHeader* element) const;

  // Problems the services met while a routine ran; reported by that routine.
  std::vector<std::string>& errors() { return errors_; }

 private:
  void report_errors(const char* routine);
  // Calls one of the gauge's routines, then reports what the services met.
  template <typename Routine, typename... Args>
  void run(const char* name, Routine routine, Args... args) {
    routine(args...);
    report_errors(name);
  }

  Panel& panel_;
  std::string path_;
  std::unique_ptr<Library> library_;
  frame::GaugeHeader* header_ = nullptr;
  ElementTree elements_;
  MouseAreas mouse_;
  PlotRecord last_plot_;
  Image picture_;
  std::vector<std::string> errors_;
};

}  // namespace host
