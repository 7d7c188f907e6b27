// The panel thread: it owns the panel session and draws a frame every frame
// period, whatever the network asks of it. What the network queues is
// applied in the gaps between frames, as much as each gap has time for; the
// rest waits for the next gap.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "live/panel_session.h"
#include "live/picture_encoder.h"

namespace live {

class Bench {
 public:
  using Task = std::function<void(PanelSession&)>;

  // Starts the thread and builds the panel on it; throws what building the
  // panel throws, with no thread left running. Saving the panel writes
  // panel_file; empty, nothing is written.
  Bench(tools::PanelPlan plan, std::vector<tools::FlightSetting> settings, Outlet& outlet,
        std::string panel_file = {});
  // Stops the thread: the gauges' kill routines run and the modules unload.
  ~Bench();
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  // Runs the task on the panel thread between frames, in the order posted.
  void post(Task task);
  // Runs the task on the panel thread at the end of the next frame period,
  // once its frame (none while paused) has been drawn and has gone out to
  // the pages; the frame keeps its time.
  void after_frame(Task task);
  // Runs the task on the panel thread after the frame in which the last
  // frame of every step asked for so far has run.
  void after_steps(Task task);
  // Where pictures taken on the panel thread are encoded, beside it.
  PictureEncoder& encoder() { return encoder_; }

 private:
  void run(tools::PanelPlan plan, std::vector<tools::FlightSetting> settings, Outlet& outlet,
           std::string panel_file, std::promise<void>& started);
  void serve(PanelSession& session, std::chrono::steady_clock::time_point until, std::unique_lock<std::mutex>& lock);
  void answer_waiting(PanelSession& session);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  std::vector<Task> after_frame_;
  std::vector<Task> after_steps_;
  bool stopping_ = false;
  PictureEncoder encoder_;
  std::thread thread_;
};

}  // namespace live
