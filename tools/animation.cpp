#include "tools/animation.h"

#include <gif_lib.h>
#include <libimagequant.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/error.h"
#include "host/geometry.h"
#include "panel_plan/flight_state.h"
#include "tools/picture_file.h"

namespace tools {
namespace {

void check_size(const host::Image& first, const host::Image& frame) {
  if (frame.width != first.width || frame.height != first.height) {
    throw host::HostError("animation frames change size: " + std::to_string(first.width) + " x " +
                          std::to_string(first.height) + ", then " + std::to_string(frame.width) + " x " +
                          std::to_string(frame.height));
  }
}

// The moment frame n starts, in units of 1/per_second of a second, rounded
// so that the frames' lengths add up to the right total.
int frame_start(std::size_t n, int frames_per_second, int per_second) {
  return int(std::lround(double(n) * per_second / frames_per_second));
}

class WebpAnimation : public AnimationWriter {
 public:
  WebpAnimation(std::string path, int frames_per_second) : path_(std::move(path)), fps_(frames_per_second) {}
  ~WebpAnimation() override {
    if (encoder_ != nullptr) WebPAnimEncoderDelete(encoder_);
  }

  void add(const host::Image& frame) override {
    if (encoder_ == nullptr) start(frame);
    check_size(first_, frame);
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.use_argb = 1;
    picture.width = frame.width;
    picture.height = frame.height;
    if (!WebPPictureImportRGBA(&picture, reinterpret_cast<const std::uint8_t*>(frame.pixels.data()), frame.width * 4)) {
      throw host::HostError("webp: out of memory for a frame");
    }
    const bool added = WebPAnimEncoderAdd(encoder_, &picture, frame_start(count_, fps_, 1000), &config_);
    WebPPictureFree(&picture);
    if (!added) throw host::HostError(std::string("webp: ") + WebPAnimEncoderGetError(encoder_));
    ++count_;
  }

  void finish() override {
    if (encoder_ == nullptr) throw host::HostError("an animation needs at least one frame");
    WebPAnimEncoderAdd(encoder_, nullptr, frame_start(count_, fps_, 1000), nullptr);
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder_, &data)) {
      throw host::HostError(std::string("webp: ") + WebPAnimEncoderGetError(encoder_));
    }
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    const bool written = file != nullptr && std::fwrite(data.bytes, 1, data.size, file) == data.size;
    if (file != nullptr && std::fclose(file) != 0) file = nullptr;
    WebPDataClear(&data);
    if (!written || file == nullptr) throw host::HostError("cannot write " + path_);
  }

 private:
  void start(const host::Image& frame) {
    first_ = host::Image(frame.width, frame.height);
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config_)) {
      throw host::HostError("webp: the library does not match its headers");
    }
    options.anim_params.loop_count = 0;
    // Key frames now and then keep seeking cheap; the instruments change
    // little between frames, so most frames are small differences.
    options.kmax = 60;
    options.kmin = 30;
    // Lossy at a quality where text stays crisp, single-threaded so that
    // every run writes the same bytes.
    config_.quality = 80;
    config_.method = 4;
    config_.thread_level = 0;
    encoder_ = WebPAnimEncoderNew(frame.width, frame.height, &options);
    if (encoder_ == nullptr) throw host::HostError("webp: cannot start an animation");
  }

  std::string path_;
  int fps_;
  WebPAnimEncoder* encoder_ = nullptr;
  WebPConfig config_{};
  host::Image first_;
  std::size_t count_ = 0;
};

// Each frame is written as the box in which it differs from the one before,
// which stays on screen around it, and a frame that repeats the one before
// only lengthens it.
class GifAnimation : public AnimationWriter {
 public:
  GifAnimation(std::string path, int frames_per_second) : path_(std::move(path)), fps_(frames_per_second) {}
  ~GifAnimation() override {
    if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
  }

  void add(const host::Image& frame) override {
    if (gif_ == nullptr) start(frame);
    check_size(pending_, frame);
    if (count_ > 0 && frame.pixels == pending_.pixels) {
      ++count_;
      return;
    }
    if (count_ > 0) put_pending();
    pending_ = frame;
    pending_start_ = frame_start(count_, fps_, 100);
    ++count_;
  }

  void finish() override {
    if (gif_ == nullptr) throw host::HostError("an animation needs at least one frame");
    put_pending();
    int error = 0;
    const int closed = EGifCloseFile(gif_, &error);
    gif_ = nullptr;
    if (closed != GIF_OK) throw host::HostError("cannot write " + path_ + ": " + GifErrorString(error));
  }

 private:
  // A GIF delay is a 16-bit number of hundredths of a second.
  static constexpr int longest_delay = 0xFFFF;

  [[noreturn]] void fail() const {
    throw host::HostError("cannot write " + path_ + ": " + GifErrorString(gif_->Error));
  }

  void start(const host::Image& frame) {
    pending_ = host::Image(frame.width, frame.height);
    // Created as every other file the tools write is (giflib's own opening
    // would leave it readable by its owner alone).
    const int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0) throw host::HostError("cannot write " + path_ + ": " + std::strerror(errno));
    int error = 0;
    gif_ = EGifOpenFileHandle(file, &error);
    if (gif_ == nullptr) {
      close(file);
      throw host::HostError("cannot write " + path_ + ": " + GifErrorString(error));
    }
    EGifSetGifVersion(gif_, true);
    if (EGifPutScreenDesc(gif_, frame.width, frame.height, 8, 0, nullptr) != GIF_OK) fail();
    // The application extension that makes viewers loop the animation for ever.
    static const GifByteType looping[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType forever[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif_, sizeof looping, looping) != GIF_OK ||
        EGifPutExtensionBlock(gif_, sizeof forever, forever) != GIF_OK || EGifPutExtensionTrailer(gif_) != GIF_OK) {
      fail();
    }
  }

  // The pending frame, shown until the next one starts: the part that
  // differs from what is on screen, and for a stretch longer than one
  // delay holds, a pixel of it again for the rest.
  void put_pending() {
    int delay = frame_start(count_, fps_, 100) - pending_start_;
    put_image(changed_box(), std::min(delay, longest_delay));
    shown_ = pending_;
    for (delay -= longest_delay; delay > 0; delay -= longest_delay) put_image({0, 0, 1, 1}, std::min(delay, longest_delay));
  }

  host::Box changed_box() const {
    if (shown_.pixels.empty()) return {0, 0, pending_.width, pending_.height};
    host::Box box;
    for (int y = 0; y < pending_.height; ++y) {
      for (int x = 0; x < pending_.width; ++x) {
        if (!(pending_.at(x, y) == shown_.at(x, y))) box = host::united(box, {x, y, 1, 1});
      }
    }
    return box.empty() ? host::Box{0, 0, 1, 1} : box;
  }

  void put_image(const host::Box& box, int delay) {
    host::Image part(box.width, box.height);
    for (int y = 0; y < box.height; ++y) {
      for (int x = 0; x < box.width; ++x) part.at(x, y) = pending_.at(box.x + x, box.y + y);
    }
    const auto [palette, indices] = quantize(part);
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    control.DelayTime = delay;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    ColorMapObject* map = GifMakeMapObject(256, palette.data());
    const bool described = map != nullptr && EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
                           EGifPutImageDesc(gif_, box.x, box.y, box.width, box.height, false, map) == GIF_OK;
    GifFreeMapObject(map);
    if (!described) fail();
    for (int y = 0; y < box.height; ++y) {
      auto* row = const_cast<GifPixelType*>(indices.data() + std::size_t(y) * std::size_t(box.width));
      if (EGifPutLine(gif_, row, box.width) != GIF_OK) fail();
    }
  }

  struct Quantized {
    std::vector<GifColorType> palette;
    std::vector<std::uint8_t> indices;
  };

  static Quantized quantize(const host::Image& frame) {
    liq_attr* attributes = liq_attr_create();
    // Panel pictures have few colours: a quick search finds a good palette.
    liq_set_speed(attributes, 8);
    liq_image* image = liq_image_create_rgba(attributes, frame.pixels.data(), frame.width, frame.height, 0);
    liq_result* result = nullptr;
    Quantized quantized{std::vector<GifColorType>(256), std::vector<std::uint8_t>(frame.pixels.size())};
    const bool done =
        image != nullptr && liq_image_quantize(image, attributes, &result) == LIQ_OK &&
        liq_set_dithering_level(result, 1.0) == LIQ_OK &&
        liq_write_remapped_image(result, image, quantized.indices.data(), quantized.indices.size()) == LIQ_OK;
    if (done) {
      const liq_palette* palette = liq_get_palette(result);
      for (unsigned i = 0; i < palette->count; ++i) {
        quantized.palette[i] = {palette->entries[i].r, palette->entries[i].g, palette->entries[i].b};
      }
    }
    if (result != nullptr) liq_result_destroy(result);
    if (image != nullptr) liq_image_destroy(image);
    liq_attr_destroy(attributes);
    if (!done) throw host::HostError("cannot find a palette for an animation frame");
    return quantized;
  }

  std::string path_;
  int fps_;
  GifFileType* gif_ = nullptr;
  host::Image shown_;    // what a viewer shows after the frames written
  host::Image pending_;  // the last frame given, not yet written
  int pending_start_ = 0;
  std::size_t count_ = 0;
};

}  // namespace

std::unique_ptr<AnimationWriter> animation_writer(const std::string& path, int frames_per_second) {
  if (has_ending(path, ".webp")) return std::make_unique<WebpAnimation>(path, frames_per_second);
  if (has_ending(path, ".gif")) return std::make_unique<GifAnimation>(path, frames_per_second);
  throw host::RequestError("an animation is written as .webp or .gif, not " + path);
}

std::vector<Component> animation_components() {
  const auto version = [](int packed) {
    return std::to_string(packed >> 16) + "." + std::to_string((packed >> 8) & 0xFF) + "." + std::to_string(packed & 0xFF);
  };
  return {
      {"libwebp", version(WebPGetEncoderVersion()) + " (libwebpmux " + version(WebPGetMuxVersion()) + ")",
       "BSD-3-Clause", notice("libwebp.txt")},
      {"giflib", std::to_string(GIFLIB_MAJOR) + "." + std::to_string(GIFLIB_MINOR) + "." + std::to_string(GIFLIB_RELEASE),
       "MIT", notice("giflib.txt")},
      {"libimagequant", LIQ_VERSION_STRING, "GPL-3.0-or-later", notice("libimagequant.txt")},
  };
}

}  // namespace tools
