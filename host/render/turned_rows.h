// The setting up of a turned or scaled element's rows: where each row of its
// reach meets the texture, the window and the plain middle, and the texel
// coordinates its samples start from. It depends only on the texel map and
// the element's geometry, never on the clip, so it is worked out once for the
// whole reach and kept: a compass card painted again under a moving pointer
// while its heading holds sets up none of its rows.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace host::render {

// One row of a reach, its steps counted from the reach's left edge.
struct TurnedRow {
  // The steps [from, to) at which samples may reach texels that are not
  // clear and the window may show; none when from >= to.
  int from = 0, to = 0;
  // The steps within [from, to) in the texture's plain middle.
  int plain_from = 0, plain_to = 0;
  // The steps at which the window shows throughout.
  int showing_from = 0, showing_to = 0;
  // The texel coordinates of step from, in 32.32 fixed point.
  std::int64_t fu = 0, fv = 0;
};

// The rows of one paint's reach, with what they were worked out from.
class TurnedRows {
 public:
  // What decides the rows: the texel map's terms (their bits), the window's
  // opening and place, and the reach.
  struct Source {
    std::array<std::uint64_t, 6> map{};
    const void* opening = nullptr;
    std::int32_t x = 0, y = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Source&) const = default;
  };

  // Whether the rows were worked out from this source; if not, the rows
  // are emptied, to be worked out for it.
  bool kept_for(const Source& source) {
    if (worked_out_ && source == source_) return true;
    source_ = source;
    worked_out_ = true;
    rows_.assign(std::size_t(source.bottom > source.top ? source.bottom - source.top : 0), TurnedRow{});
    return false;
  }
  TurnedRow& row(int y) { return rows_[std::size_t(y - source_.top)]; }

 private:
  Source source_;
  bool worked_out_ = false;
  std::vector<TurnedRow> rows_;
};

}  // namespace host::render
