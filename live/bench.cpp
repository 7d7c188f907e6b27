#include "live/bench.h"

#include <chrono>
#include <iterator>

namespace live {
namespace {

using Clock = std::chrono::steady_clock;

// The panel's frame rate: 20 frames a second.
constexpr std::chrono::microseconds frame_period{50000};
// A gap serves requests until this long before the next frame is due, so
// that one begun at the last moment still ends in time.
constexpr std::chrono::microseconds frame_margin{5000};
// However little time the frames leave, each gap serves a request waiting:
// none waits for ever behind slow frames.
constexpr int least_tasks = 1;
// What of each frame period the frames of a step may take: the rest is the
// requests'.
constexpr std::chrono::microseconds step_share{25000};

// A task that fails is logged; the panel runs on.
void perform(const Bench::Task& task, PanelSession& session) {
  try {
    task(session);
  } catch (const std::exception& error) {
    session.note("error", error.what());
  }
}

}  // namespace

Bench::Bench(tools::PanelPlan plan, std::vector<tools::FlightSetting> settings, Outlet& outlet,
             std::string panel_file) {
  std::promise<void> started;
  std::future<void> ready = started.get_future();
  thread_ = std::thread([&, plan = std::move(plan), settings = std::move(settings),
                         panel_file = std::move(panel_file)]() mutable {
    run(std::move(plan), std::move(settings), outlet, std::move(panel_file), started);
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

void Bench::after_frame(Task task) {
  const std::lock_guard lock(mutex_);
  after_frame_.push_back(std::move(task));
}

void Bench::after_steps(Task task) {
  const std::lock_guard lock(mutex_);
  after_steps_.push_back(std::move(task));
}

void Bench::run(tools::PanelPlan plan, std::vector<tools::FlightSetting> settings, Outlet& outlet,
                std::string panel_file, std::promise<void>& started) {
  std::unique_ptr<PanelSession> session;
  try {
    session = std::make_unique<PanelSession>(std::move(plan), std::move(settings), outlet, std::move(panel_file));
  } catch (...) {
    started.set_exception(std::current_exception());
    return;
  }
  started.set_value();
  auto next_frame = Clock::now() + frame_period;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    serve(*session, next_frame - frame_margin, lock);
    // The frame is due: what comes now waits for the next gap.
    wake_.wait_until(lock, next_frame, [this] { return stopping_; });
    if (stopping_) break;
    lock.unlock();
    const auto now = Clock::now();
    session->step(now + step_share);
    session->tick();
    answer_waiting(*session);
    lock.lock();
    // A frame that ran late is not made up with a burst of frames.
    next_frame = std::max(next_frame + frame_period, now);
  }
  lock.unlock();
  session.reset();
}

void Bench::serve(PanelSession& session, Clock::time_point until, std::unique_lock<std::mutex>& lock) {
  for (int served = 0; served < least_tasks || Clock::now() < until; ++served) {
    if (!wake_.wait_until(lock, until, [this] { return stopping_ || !tasks_.empty(); }) || stopping_) return;
    const Task task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    perform(task, session);
    lock.lock();
  }
}

void Bench::answer_waiting(PanelSession& session) {
  std::vector<Task> due;
  {
    const std::lock_guard lock(mutex_);
    due.swap(after_frame_);
    if (!session.stepping()) {
      due.insert(due.end(), std::make_move_iterator(after_steps_.begin()), std::make_move_iterator(after_steps_.end()));
      after_steps_.clear();
    }
  }
  for (const Task& task : due) perform(task, session);
}

}  // namespace live
