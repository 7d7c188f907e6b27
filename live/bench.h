// The panel thread: it owns the panel session, runs its frames in real time
// and applies what the network queues to it between frames.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "live/panel_session.h"

namespace live {

class Bench {
 public:
  using Task = std::function<void(PanelSession&)>;

  // Starts the thread and builds the panel on it; throws what building the
  // panel throws, with no thread left running.
  Bench(tools::PanelPlan plan, std::vector<tools::FlightSetting> settings, Outlet& outlet);
  // Stops the thread: the gauges' kill routines run and the modules unload.
  ~Bench();
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  // Runs the task on the panel thread before the next frame.
  void post(Task task);

 private:
  void run(tools::PanelPlan plan, std::vector<tools::FlightSetting> settings, Outlet& outlet,
           std::promise<void>& started);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace live
