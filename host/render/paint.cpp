#include "host/render/paint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "host/render/bilinear.h"
#if defined(GAUGES_AVX2)
#include "host/render/bilinear_avx2.h"
#endif

namespace host::render {
namespace {

constexpr double fixed_one = 4294967296.0;  // 2^32: texel coordinates in 32.32
// Samples are taken this far inside the bitmap's reach, more than the
// fixed-point steps can drift along a row, so no sample reads past the border.
constexpr double inside = 1.0 / 65536;
// A step longer than any bitmap is wide leaves at most one sample in a row.
constexpr double longest_step = 1 << 20;

// The pixels [first, end) of 0 to limit that a continuous range touches;
// none for an empty or NaN range.
std::pair<int, int> pixel_range(double low, double high, int limit) {
  const double first = std::max(0.0, std::floor(low));
  const double end = std::min(double(limit), std::ceil(high));
  if (!(first < end)) return {0, 0};
  return {int(first), int(end)};
}

bool finite(const TexelMap& map) {
  for (double term : {map.xx, map.xy, map.yx, map.yy, map.ox, map.oy}) {
    if (!std::isfinite(term)) return false;
  }
  return true;
}

// The picture pixels that the mapped texture may reach: the box around its
// four corners, carried back through the inverse of the map.
PixelBox footprint(const Texture& texture, const TexelMap& map, const Image& picture) {
  const double determinant = map.xx * map.yy - map.xy * map.yx;
  if (!std::isfinite(determinant) || determinant == 0) return {};
  // Samples reach the bitmap's texels that are not clear for source points
  // in (-0.5, size + 0.5) of their box.
  if (texture.clear()) return {};
  const double xs[2] = {texture.left() - 0.5, texture.right() + 0.5};
  const double ys[2] = {texture.top() - 0.5, texture.bottom() + 0.5};
  double low_x = HUGE_VAL, high_x = -HUGE_VAL, low_y = HUGE_VAL, high_y = -HUGE_VAL;
  for (double sx : xs) {
    for (double sy : ys) {
      const double dx = sx - map.ox, dy = sy - map.oy;
      const double x = (map.yy * dx - map.xy * dy) / determinant;
      const double y = (map.xx * dy - map.yx * dx) / determinant;
      if (std::isnan(x) || std::isnan(y)) return {};
      low_x = std::min(low_x, x);
      high_x = std::max(high_x, x);
      low_y = std::min(low_y, y);
      high_y = std::max(high_y, y);
    }
  }
  const auto [left, right] = pixel_range(low_x, high_x, picture.width);
  const auto [top, bottom] = pixel_range(low_y, high_y, picture.height);
  return {left, top, right, bottom};
}

// A map that moves the texture by whole pixels and nothing else.
bool whole_pixel_shift(const TexelMap& map, int& dx, int& dy) {
  constexpr double reach = 1 << 30;
  if (map.xx != 1 || map.yy != 1 || map.xy != 0 || map.yx != 0) return false;
  if (!(std::fabs(map.ox) < reach && std::fabs(map.oy) < reach)) return false;
  if (map.ox != std::floor(map.ox) || map.oy != std::floor(map.oy)) return false;
  dx = int(map.ox);
  dy = int(map.oy);
  return true;
}

// Texels laid one for one: where a row's texels are opaque and the window
// shows them, copied as they are.
void copy_texels(Image& picture, const Texture& texture, const PixelBox& box, int dx, int dy, const Window* window,
                 Brightness brightness) {
  const int count = box.right - box.left;
  for (int y = box.top; y < box.bottom; ++y) {
    // The box may take in the transparent border; nothing to lay there.
    if (y + dy < 0 || y + dy >= texture.height()) continue;
    Rgba* row = &picture.at(box.left, y);
    const Word* texels = texture.at(box.left + dx, y + dy);
    const std::uint8_t* shows = window != nullptr ? window->row(box.left, y) : nullptr;
    const Run opaque_texels = texture.opaque(y + dy);
    Run opaque = {std::max(opaque_texels.from - dx, box.left) - box.left,
                  std::min(opaque_texels.to - dx, box.right) - box.left};
    if (window != nullptr) {
      const Run showing = window->opening.showing(y - window->y);
      opaque = {std::max(opaque.from, showing.from + window->x - box.left),
                std::min(opaque.to, showing.to + window->x - box.left)};
    }
    const auto lay_between = [&](int from, int to) {
      for (int x = from; x < to; ++x) {
        if (shows == nullptr || shows[x] != 0) lay(row[x], texels[x], brightness);
      }
    };
    if (opaque.length() <= 0) {
      lay_between(0, count);
      continue;
    }
    lay_between(0, opaque.from);
    if (brightness == as_drawn) {
      std::memcpy(static_cast<void*>(row + opaque.from), texels + opaque.from,
                  std::size_t(opaque.length()) * sizeof(Word));
    } else {
      for (int x = opaque.from; x < opaque.to; ++x) store(row[x], dimmed(texels[x], brightness));
    }
    lay_between(opaque.to, count);
  }
}

// The floor and the ceiling of a value well within an int's range: a
// conversion is far cheaper than std::floor and std::ceil where the
// processor has no rounding instruction (x86 before SSE4.1).
int floor_of(double value) {
  const int whole = int(value);
  return double(whole) > value ? whole - 1 : whole;
}
int ceil_of(double value) {
  const int whole = int(value);
  return double(whole) < value ? whole + 1 : whole;
}

// The steps [first, end) of [0, count) at which start + step × i lies
// strictly between low and high, when there are any; first >= end when
// there are none. A row's steps within the texture are those within it
// along both axes, each worked out on its own: [max of the firsts, min of
// the ends).
struct Steps {
  int first, end;
};
[[gnu::always_inline]] inline Steps steps_within(double start, double step, double per_step, double low, double high,
                                                 int count) {
  if (step == 0) return start > low && start < high ? Steps{0, count} : Steps{count, 0};
  // per_step is 1 / step. A bound a rounding off lets in or leaves out a
  // sample within 1/65536 texel of the bitmap's reach, which weighs nothing
  // and reads no further than the border.
  double from = (low - start) * per_step, to = (high - start) * per_step;
  if (step < 0) std::swap(from, to);
  // Bounded to the steps there are, the bounds' whole parts fit an int; a
  // NaN bound (from a step too small to invert) narrows nothing, as
  // std::max and std::min keep their first argument against it.
  return {floor_of(std::min(std::max(-1.0, from), double(count))) + 1,
          ceil_of(std::max(0.0, std::min(double(count), to)))};
}

std::int64_t fixed(double value) { return std::int64_t(value * fixed_one); }

// The spans of samples of one paint, gathered and then sampled together.
class SpanBatch {
 public:
  explicit SpanBatch(const SampleSteps& steps) : steps_(steps) {}
  SpanBatch(const SpanBatch&) = delete;
  SpanBatch& operator=(const SpanBatch&) = delete;
  ~SpanBatch() { sample(); }

  void add(const SampleSpan& span) {
    if (count_ == capacity) sample();
    spans_[count_++] = span;
  }

 private:
  static constexpr int capacity = 64;

  void sample() {
#if defined(GAUGES_AVX2)
    if (has_avx2()) {
      sample_spans_avx2(spans_, count_, steps_);
      count_ = 0;
      return;
    }
#endif
    sample_spans(spans_, count_, steps_);
    count_ = 0;
  }

  SampleSteps steps_;
  SampleSpan spans_[capacity];
  int count_ = 0;
};

// The steps [first, end) within [from, to) at which start + step × i lies
// inside the disk; none when it has no radius. length is du² + dv², and
// per_length its inverse.
std::pair<int, int> plain_steps(const Texture::PlainDisk& disk, double u, double v, double du, double dv,
                                double length, double per_length, int from, int to) {
  if (disk.radius <= 0 || !(length > 0 && per_length > 0)) return {from, from};
  // |p + i d - c|² < r², a quadratic in i.
  const double px = u - disk.x, py = v - disk.y;
  const double b = px * du + py * dv, c = px * px + py * py - disk.radius * disk.radius;
  const double discriminant = b * b - c * length;
  if (!(discriminant > 0)) return {from, from};
  const double root = std::sqrt(discriminant);
  const double low = (-b - root) * per_length, high = (-b + root) * per_length;
  if (!(low < to && high >= from)) return {from, from};
  const int first = low <= from ? from : ceil_of(low);
  const int end = high >= to ? to : floor_of(high) + 1;
  return {first, std::max(first, end)};
}

// The steps [from, to) of a row given one texel, where the window shows;
// within showing it shows throughout.
void lay_plain(Rgba* row, const std::uint8_t* shows, Run showing, int from, int to, Word texel,
               Brightness brightness) {
  if (texel == 0 || from >= to) return;
  const Word colour = brightness == as_drawn ? texel : dimmed(texel, brightness);
  if (coverage_of(colour) != 255) {
    for (int i = from; i < to; ++i) {
      if (shows == nullptr || shows[i] != 0) lay(row[i], texel, brightness);
    }
    return;
  }
  if (shows == nullptr) showing = {from, to};
  const int fill_from = std::clamp(showing.from, from, to), fill_to = std::clamp(showing.to, fill_from, to);
  const auto store_where_shown = [&](int first, int end) {
    for (int i = first; i < end; ++i) {
      if (shows[i] != 0) store(row[i], colour);
    }
  };
  Rgba filled;
  store(filled, colour);
  store_where_shown(from, fill_from);
  std::fill(row + fill_from, row + fill_to, filled);
  store_where_shown(fill_to, to);
}

// The rows of the reach: where each meets the texture, the window and the
// plain middle, and the texel coordinates its samples start from.
void set_up_rows(TurnedRows& rows, const Texture& texture, const TexelMap& map, const PixelBox& reach,
                 const Window* window) {
  const int count = reach.right - reach.left;
  const std::int64_t du = fixed(std::clamp(map.xx, -longest_step, longest_step));
  const std::int64_t dv = fixed(std::clamp(map.yx, -longest_step, longest_step));
  const double per_xx = 1 / map.xx, per_yx = 1 / map.yx;
  const double length = map.xx * map.xx + map.yx * map.yx, per_length = 1 / length;
  for (int y = reach.top; y < reach.bottom; ++y) {
    // Texel centres sit at whole texel coordinates.
    const double cx = reach.left + 0.5, cy = y + 0.5;
    const double u = map.xx * cx + map.xy * cy + map.ox - 0.5;
    const double v = map.yx * cx + map.yy * cy + map.oy - 0.5;
    if (!std::isfinite(u) || !std::isfinite(v)) continue;
    // Only the run of the row where samples reach texels that are not
    // clear is visited.
    const Steps across = steps_within(u, map.xx, per_xx, texture.left() - 1 + inside, texture.right() - inside, count);
    const Steps down = steps_within(v, map.yx, per_yx, texture.top() - 1 + inside, texture.bottom() - inside, count);
    const int from = std::max(across.first, down.first), to = std::min(across.end, down.end);
    if (from >= to) continue;
    TurnedRow& row = rows.row(y);
    int first = from, end = to;
    if (window != nullptr) {
      const Run span = window->opening.span(y - window->y), shown = window->opening.showing(y - window->y);
      const int offset = window->x - reach.left;
      first = std::max(first, span.from + offset);
      end = std::min(end, span.to + offset);
      row.showing_from = shown.from + offset;
      row.showing_to = shown.to + offset;
    }
    if (first >= end) continue;
    row.from = first;
    row.to = end;
    // The coordinates from the row's first step that reaches the texture,
    // so that a row starts where an unbroken row reaches it.
    row.fu = fixed(u + map.xx * from) + du * (first - from);
    row.fv = fixed(v + map.yx * from) + dv * (first - from);
    const auto [plain_from, plain_to] =
        plain_steps(texture.plain_middle(), u, v, map.xx, map.yx, length, per_length, first, end);
    row.plain_from = plain_from;
    row.plain_to = plain_to;
  }
}

TurnedRows::Source source_of(const TexelMap& map, const PixelBox& reach, const Window* window) {
  TurnedRows::Source source;
  const double terms[6] = {map.xx, map.xy, map.yx, map.yy, map.ox, map.oy};
  std::memcpy(source.map.data(), terms, sizeof terms);
  if (window != nullptr) {
    source.opening = &window->opening;
    source.x = window->x;
    source.y = window->y;
  }
  source.left = reach.left;
  source.top = reach.top;
  source.right = reach.right;
  source.bottom = reach.bottom;
  return source;
}

// Samples every pixel of the reach that lies in the clip, from rows set up
// for the whole reach: a clipped sample is the very sample an unclipped
// paint takes.
void sample_texels(Image& picture, const Texture& texture, const TexelMap& map, const PixelBox& reach,
                   const PixelBox& clip, const Window* window, Brightness brightness, TurnedRows& rows) {
  if (!rows.kept_for(source_of(map, reach, window))) set_up_rows(rows, texture, map, reach, window);
  const std::int64_t du = fixed(std::clamp(map.xx, -longest_step, longest_step));
  const std::int64_t dv = fixed(std::clamp(map.yx, -longest_step, longest_step));
  const int top = std::max(reach.top, clip.top), bottom = std::min(reach.bottom, clip.bottom);
  const int clip_from = clip.left - reach.left, clip_to = clip.right - reach.left;
  // Each span's pixels are its own: none is laid twice, and nothing else
  // is laid on them until the batch is sampled.
  SpanBatch batch({{texture.at(0, 0), std::ptrdiff_t(texture.stride())}, du, dv, brightness});
  for (int y = top; y < bottom; ++y) {
    const TurnedRow& set_up = rows.row(y);
    const int clipped_from = std::max(set_up.from, clip_from), clipped_to = std::min(set_up.to, clip_to);
    if (clipped_from >= clipped_to) continue;
    const std::int64_t fu = set_up.fu + du * (clipped_from - set_up.from);
    const std::int64_t fv = set_up.fv + dv * (clipped_from - set_up.from);
    Rgba* row = &picture.at(reach.left, y);
    const std::uint8_t* shows = window != nullptr ? window->row(reach.left, y) : nullptr;
    const Run showing{set_up.showing_from, set_up.showing_to};
    // Samples in the plain middle are its texel, laid as it is; the rest
    // are sampled from the very coordinates an unbroken row reaches them at.
    int plain_from = std::clamp(set_up.plain_from, clipped_from, clipped_to);
    int plain_to = std::clamp(set_up.plain_to, plain_from, clipped_to);
    if (plain_from == plain_to) plain_from = plain_to = clipped_to;  // one span
    const auto sample_between = [&](int first_step, int end_step) {
      if (first_step >= end_step) return;
      // Where the window shows throughout, nothing need ask it.
      const bool shown = shows == nullptr || (first_step >= showing.from && end_step <= showing.to);
      batch.add({row + first_step, shown ? nullptr : shows + first_step, end_step - first_step,
                 fu + du * (first_step - clipped_from), fv + dv * (first_step - clipped_from)});
    };
    sample_between(clipped_from, plain_from);
    lay_plain(row, shows, showing, plain_from, plain_to, texture.plain_middle().texel, brightness);
    sample_between(plain_to, clipped_to);
  }
}

}  // namespace

PixelBox clipped_box(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, const Image& picture) {
  const auto clamp = [](std::int64_t value, int limit) { return int(std::clamp<std::int64_t>(value, 0, limit)); };
  return {clamp(x, picture.width), clamp(y, picture.height), clamp(x + w, picture.width), clamp(y + h, picture.height)};
}

PixelBox intersection(const PixelBox& a, const PixelBox& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

void paint_background(Image& picture, const Image& bitmap, std::int32_t x, std::int32_t y, Brightness brightness,
                      const PixelBox& clip) {
  const PixelBox box = intersection(clipped_box(x, y, bitmap.width, bitmap.height, picture), clip);
  if (box.empty()) return;
  for (int py = box.top; py < box.bottom; ++py) {
    const Rgba* source = &bitmap.at(box.left - x, py - y);
    Rgba* row = &picture.at(box.left, py);
    const int count = box.right - box.left;
    if (brightness == as_drawn) {
      std::copy(source, source + count, row);
    } else {
      for (int i = 0; i < count; ++i) store(row[i], dimmed(word_of(source[i]) | 0xFF000000, brightness));
    }
  }
}

PixelBox texture_reach(const Image& picture, const Texture& texture, const TexelMap& map, const Window* window) {
  if (!finite(map)) return {};
  PixelBox box = footprint(texture, map, picture);
  if (window != nullptr) {
    box = intersection(box,
                       clipped_box(window->x, window->y, window->opening.width(), window->opening.height(), picture));
  }
  return box.empty() ? PixelBox{} : box;
}

void paint_texture(Image& picture, const Texture& texture, const TexelMap& map, const Window* window,
                   Brightness brightness, const PixelBox& clip, TurnedRows* kept) {
  const PixelBox reach = texture_reach(picture, texture, map, window);
  if (intersection(reach, clip).empty()) return;
  int dx = 0, dy = 0;
  if (whole_pixel_shift(map, dx, dy)) {
    copy_texels(picture, texture, intersection(reach, clip), dx, dy, window, brightness);
  } else {
    TurnedRows rows;  // for this paint alone
    sample_texels(picture, texture, map, reach, clip, window, brightness, kept != nullptr ? *kept : rows);
  }
}

}  // namespace host::render
