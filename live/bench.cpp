#include "live/bench.h"

#include <chrono>

namespace live {
namespace {

// The panel's frame rate: 20 frames a second.
constexpr std::chrono::microseconds frame_period{50000};

}  // namespace

Bench::Bench(tools::PanelPlan plan, std::vector<tools::FlightSetting> settings, Outlet& outlet) {
  std::promise<void> started;
  std::future<void> ready = started.get_future();
  thread_ = std::thread([&, plan = std::move(plan), settings = std::move(settings)]() mutable {
    run(std::move(plan), std::move(settings), outlet, started);
  });
  try {
    ready.get();
  } catch (...) {
    thread_.join();
    throw;
  }
}

Bench::~Bench() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void Bench::post(Task task) {
  {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void Bench::run(tools::PanelPlan plan, std::vector<tools::FlightSetting> settings, Outlet& outlet,
                std::promise<void>& started) {
  std::unique_ptr<PanelSession> session;
  try {
    session = std::make_unique<PanelSession>(std::move(plan), std::move(settings), outlet);
  } catch (...) {
    started.set_exception(std::current_exception());
    return;
  }
  started.set_value();
  auto next_frame = std::chrono::steady_clock::now() + frame_period;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_until(lock, next_frame, [this] { return stopping_ || !tasks_.empty(); });
    while (!tasks_.empty() && !stopping_) {
      const Task task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      try {
        task(*session);
      } catch (const std::exception& error) {
        session->note("error", error.what());
      }
      lock.lock();
    }
    const auto now = std::chrono::steady_clock::now();
    if (session->take_hurry()) next_frame = now;
    if (stopping_ || now < next_frame) continue;
    lock.unlock();
    session->tick();
    lock.lock();
    // A frame that ran late is not made up with a burst of frames.
    next_frame = std::max(next_frame + frame_period, now);
  }
  lock.unlock();
  session.reset();
}

}  // namespace live
