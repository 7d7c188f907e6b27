// Animations of the panel: frames of one size at a steady rate, written as
// an animated WebP (libwebp's animation encoder) or a GIF (giflib, with a
// palette from libimagequant for each frame), chosen by the file's ending.
#pragma once

#include <memory>
#include <string>

#include "host/image.h"
#include "console/about.h"

namespace tools {

class AnimationWriter {
 public:
  virtual ~AnimationWriter() = default;
  // Frames must all have the size of the first.
  virtual void add(const host::Image& frame) = 0;
  // Writes the file; throws host::HostError saying why when it cannot.
  virtual void finish() = 0;
};

// By the ending: .webp or .gif. Throws host::RequestError for any other, and in the
// Windows build, which has neither encoder, for every file.
std::unique_ptr<AnimationWriter> animation_writer(const std::string& path, int frames_per_second);

// The encoders' libraries, for --version: none in the Windows build.
std::vector<Component> animation_components();

}  // namespace tools
