// The stand-in panel host: it loads gauge modules, gives them the services
// table, feeds them variables and named records, acts on their key events,
// routes clicks and drives them frame by frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/gauge.h"
#include "host/key_events.h"
#include "host/named_records.h"
#include "host/service_log.h"
#include "host/tokens.h"

namespace host {

// Draws a gauge's tree when the gauge calls element_list_plot.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void plot(Gauge& gauge) = 0;
};

class Panel {
 public:
  // One panel at a time: the services table reaches the panel that is alive.
  // The host's simulated systems are installed with it.
  Panel();
  ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;
  static Panel& active();

  // Loads a module file, and the gauge of that name from it (the first it
  // lists when the name is empty).
  Gauge& load(const std::string& path, const std::string& expected_name = "");
  // Loads a built module by its name ("ins_gauge") from the gauges folder
  // beside the running program.
  Gauge& load_module(const std::string& module, const std::string& expected_name = "");
  void unload(Gauge& gauge);
  const std::vector<std::unique_ptr<Gauge>>& gauges() const { return gauges_; }

  // One panel frame: the host's own systems advance, then every gauge runs
  // update, generate and draw. A gauge stopped in a frame (see
  // Gauge::stopped) lets the others run; its error is thrown once the frame
  // is over, and later frames pass it by.
  void run_frames(int count = 1);
  // A host system that advances every frame, before the gauges run.
  void on_frame(std::function<void()> advance);

  Tokens& tokens() { return tokens_; }
  NamedRecords& records() { return records_; }
  KeyEvents& key_events() { return key_events_; }
  ServiceLog& service_log() { return service_log_; }
  // Tests read the log; long runs (tools, benchmarks) turn it off so it
  // does not grow with every frame.
  void keep_service_log(bool keep) { keep_service_log_ = keep; }
  bool keeps_service_log() const { return keep_service_log_; }
  void set_renderer(Renderer* renderer) { renderer_ = renderer; }
  Renderer* renderer() const { return renderer_; }

  // The gauge that an element tree, GaugeHeader or module handle belongs to.
  Gauge* gauge_with_root(const frame::ElementHeader* root);
  Gauge* gauge_with_header(const frame::GaugeHeader* header);
  Gauge* gauge_with_handle(const void* handle);
  // Problems a service met outside any known gauge.
  std::vector<std::string>& stray_errors() { return stray_errors_; }

 private:
  Tokens tokens_;
  NamedRecords records_;
  KeyEvents key_events_;
  ServiceLog service_log_;
  bool keep_service_log_ = true;
  std::vector<std::unique_ptr<Gauge>> gauges_;
  std::vector<std::function<void()>> systems_;
  std::vector<std::string> stray_errors_;
  Renderer* renderer_ = nullptr;
};

}  // namespace host
