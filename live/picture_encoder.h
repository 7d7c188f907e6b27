// The panel's picture as a PNG for /api/panel.png, encoded on a thread of
// its own: an encoding costs about a frame period, and the panel thread only
// takes the picture. Whoever asks while an encoding is under way shares the
// next one, of the newest picture asked for, so that however many ask, no
// more than two pictures are held; a picture the same as the last one
// encoded is not encoded again.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/image.h"

namespace live {

class PictureEncoder {
 public:
  // The PNG, or null and why it could not be made.
  using Done = std::function<void(std::shared_ptr<const std::string> png, const std::string& error)>;

  PictureEncoder();
  // Stops the thread; whoever still waits is not called.
  ~PictureEncoder();
  PictureEncoder(const PictureEncoder&) = delete;
  PictureEncoder& operator=(const PictureEncoder&) = delete;

  // From any thread; `done` is called on the encoder's.
  void encode(host::Image picture, Done done);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<host::Image> next_;
  std::vector<Done> waiting_;  // for the next picture
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace live
