/*
 * Encodes pictures one at a time on a thread that lives as long as the object. encode() fills the
 * single slot next_ and queues the caller; run() empties both together, so a whole batch of
 * callers gets the PNG of the newest picture.
 */
#include "live/picture_encoder.h"

#include <utility>

#include "host/render/png_file.h"

namespace live {
namespace {

bool same_picture(const host::Image& one, const host::Image& other) {
  return one.width == other.width && one.height == other.height && one.pixels == other.pixels;
}

}  // namespace

// thread_ is the last member declared, so the members run() uses exist before the thread starts.
PictureEncoder::PictureEncoder() : thread_([this] { run(); }) {}

PictureEncoder::~PictureEncoder() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void PictureEncoder::encode(host::Image picture, Done done) {
  {
    const std::lock_guard lock(mutex_);
    next_ = std::move(picture);
    waiting_.push_back(std::move(done));
  }
  wake_.notify_one();
}

void PictureEncoder::run() {
  host::Image encoded;
  std::shared_ptr<const std::string> png;
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || next_.has_value(); });
    if (stopping_) return;
    host::Image picture = std::move(*next_);
    next_.reset();
    const std::vector<Done> waiting = std::exchange(waiting_, {});
    // Encoding and the callbacks run unlocked, so encode() does not wait for them and a callback
    // may call it.
    lock.unlock();
    std::string error;
    if (!png || !same_picture(picture, encoded)) {
      try {
        const std::vector<std::uint8_t> bytes = host::render::encode_png(picture);
        png = std::make_shared<const std::string>(bytes.begin(), bytes.end());
        encoded = std::move(picture);
      } catch (const std::exception& failure) {
        // With no PNG kept, the next request is encoded even if its picture is the same.
        png = nullptr;
        error = failure.what();
      }
    }
    for (const Done& done : waiting) done(png, error);
    lock.lock();
  }
}

}  // namespace live
