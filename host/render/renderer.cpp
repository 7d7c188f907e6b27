/*
 * Keeps a picture for each gauge and repaints just the parts its tree has changed. plot finds the
 * gauge's record, has plan_tree compare the elements' paint keys with those last drawn, then draws
 * the whole picture or repaints boxes around the changed elements, and notes what it drew as
 * damage in the record. picture, damage and panel_damage read that record, so they give the
 * outcome of the last plot. redrawn_whole goes through the same planning and drawing from an empty
 * plan, sharing the textures but not the picture.
 */
#include "host/render/renderer.h"

#include <algorithm>
#include <utility>

namespace host::render {
namespace {

struct PictureSize {
  int width = 0, height = 0;
};

// The background's size, which the picture takes.
PictureSize picture_size(const Gauge& gauge, const frame::ElementHeader& root) {
  const ElementState* background = gauge.elements().find(&root);
  // A root without state or bitmaps gives 0 by 0, and the picture is then empty.
  if (background == nullptr || background->bitmaps.empty()) return {};
  return {background->bitmaps[0].width, background->bitmaps[0].height};
}

// A background shown at the corner covers the whole picture, opaque; any
// other picture is drawn whole onto clear pixels and its colour made
// straight again afterwards.
bool covered_by_background(const frame::ElementHeader& root) {
  return root.kind == frame::kind_static_image && (root.draw_flags & frame::draw_hidden) == 0 && root.position_x == 0 &&
         root.position_y == 0;
}

Box box_of(const PixelBox& box) { return {box.left, box.top, box.right - box.left, box.bottom - box.top}; }

bool meet(const PixelBox& a, const PixelBox& b) { return !intersection(a, b).empty(); }

PixelBox united(const PixelBox& a, const PixelBox& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Boxes that overlap become one, until none do.
void merge_overlapping(std::vector<PixelBox>& boxes) {
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      if (!meet(boxes[i], boxes[j])) continue;
      boxes[i] = united(boxes[i], boxes[j]);
      boxes.erase(boxes.begin() + std::ptrdiff_t(j));
      j = i;  // the grown box may now meet one it passed
    }
  }
}

// Every element that reaches the clip, in tree order, clipped to it.
void paint_within(Canvas& canvas, const std::vector<DrawnElement>& drawn, const PixelBox& clip) {
  for (const DrawnElement& element : drawn) {
    if (meet(element.reach, clip)) paint_element(canvas, element.paint, clip);
  }
}

void draw_whole(Canvas& canvas, const std::vector<DrawnElement>& drawn, bool opaque_background) {
  Image& picture = canvas.picture;
  // The pixels still hold the last drawing, in straight colour; blending onto them would let it
  // show through.
  if (!opaque_background) std::fill(picture.pixels.begin(), picture.pixels.end(), Rgba{0, 0, 0, 0});
  paint_within(canvas, drawn, whole(picture));
  if (!opaque_background) unpremultiply(picture);
}

}  // namespace

PixelRenderer::PixelRenderer() : PixelRenderer(system_text_painter()) {}

PixelRenderer::PixelRenderer(std::unique_ptr<TextPainter> text) : text_(std::move(text)) {}

PixelRenderer::~PixelRenderer() = default;

PixelRenderer::GaugeRecord& PixelRenderer::record_for(const Gauge& gauge) {
  // Makes an empty record for a gauge not seen before. Textures are kept by their bitmap's
  // address, so after a new installation an old texture could be found for a new bitmap at the
  // same address.
  GaugeRecord& record = records_[&gauge];
  // A gauge installed anew, or another gauge in the place of one unloaded:
  // nothing made from the old bitmaps holds.
  if (record.installation != gauge.elements().installation()) {
    record.textures.clear();
    record.drawn.clear();
    record.installation = gauge.elements().installation();
  }
  return record;
}

bool PixelRenderer::plan_tree(const Gauge& gauge, Canvas& canvas, std::vector<DrawnElement>& drawn) {
  frame::ElementHeader* root = gauge.root();
  const ElementTree& elements = gauge.elements();
  const bool installed = elements.installation() != 0;
  const bool night = lighting_ == PanelLighting::night;
  bool same_tree = true;
  std::size_t count = 0;
  walk_tree(root, [&](const frame::ElementHeader* element) {
    if (count == drawn.size()) drawn.emplace_back();
    DrawnElement& entry = drawn[count++];
    entry.reach_before = entry.reach;
    entry.changed = false;
    // Entries are matched to elements by their place in the walk. Resetting one loses where the
    // old element was drawn, so the caller is told to draw everything.
    if (entry.element != element) {
      same_tree = false;
      entry = DrawnElement{};
      entry.element = element;
      // The states of an installation stay where they are until it ends.
      entry.state = installed ? elements.find(element) : nullptr;
    }
    if (!installed) entry.state = nullptr;
    const bool dark = night && (element->draw_flags & frame::draw_lit) == 0;
    // Brightness is part of the key, so a change of lighting repaints the elements it darkens or
    // brightens without a flag of its own.
    make_paint_key(*element, entry.state, dark ? night_brightness : as_drawn, key_);
    if (key_ == entry.key) return;
    std::swap(entry.key, key_);
    const bool background = element == root && element->kind == frame::kind_static_image;
    plan_element(canvas, *element, entry.state, entry.key, background, entry.paint);
    entry.reach = element_reach(canvas, entry.paint);
    entry.changed = true;
  });
  // The tree got shorter: with 5 entries kept and 4 elements walked, the fifth is dropped, and its
  // pixels go when the whole picture is drawn.
  if (count != drawn.size()) {
    same_tree = false;
    drawn.resize(count);
  }
  return same_tree;
}

void PixelRenderer::plot(Gauge& gauge, bool whole_gauge) {
  GaugeRecord& record = record_for(gauge);
  Image& picture = record.picture;
  record.damage.clear();
  frame::ElementHeader* root = gauge.root();
  if (root == nullptr) {
    if (!picture.pixels.empty()) record.damage.push_back({0, 0, picture.width, picture.height});
    picture = Image();
    record.drawn.clear();
    return;
  }
  const PictureSize size = picture_size(gauge, *root);
  const bool opaque_background = covered_by_background(*root);
  // Repainting parts needs an opaque background to restore what lay beneath. Without one the kept
  // pixels are already made straight and cannot be blended onto again.
  bool whole = whole_gauge || record.drawn.empty() || !opaque_background;
  if (picture.width != size.width || picture.height != size.height) {
    picture = Image(size.width, size.height);
    // Every reach was worked out on the picture's old size.
    record.drawn.clear();
    whole = true;
  }
  Canvas canvas{picture, record.textures, text_.get()};
  try {
    // plan_tree stands first so that it runs even when whole is already true: draw_whole paints
    // from the entries it brings up to date.
    whole = !plan_tree(gauge, canvas, record.drawn) || whole;
  } catch (...) {
    // A tree refused part of the way: what was planned is no longer what
    // the picture shows, so the next plot draws it whole.
    record.drawn.clear();
    throw;
  }

  if (whole) {
    draw_whole(canvas, record.drawn, opaque_background);
    if (!picture.pixels.empty()) record.damage.push_back({0, 0, picture.width, picture.height});
    return;
  }
  changed_.clear();
  for (const DrawnElement& element : record.drawn) {
    if (!element.changed) continue;
    // Both places count: the old one has to be restored, the new one painted. An empty one adds
    // nothing.
    for (const PixelBox& reach : {element.reach_before, element.reach}) {
      if (!reach.empty()) changed_.push_back(reach);
    }
  }
  merge_overlapping(changed_);
  // The background comes first in tree order and covers the part, so the elements after it blend
  // onto fresh pixels.
  for (const PixelBox& part : changed_) {
    paint_within(canvas, record.drawn, part);
    record.damage.push_back(box_of(part));
  }
}

void PixelRenderer::forget(const Gauge& gauge) { records_.erase(&gauge); }

const Image& PixelRenderer::picture(const Gauge& gauge) const {
  static const Image none;
  const auto found = records_.find(&gauge);
  return found != records_.end() ? found->second.picture : none;
}

const std::vector<Box>& PixelRenderer::damage(const Gauge& gauge) const {
  static const std::vector<Box> none;
  const auto found = records_.find(&gauge);
  // Damage from an earlier installation is withheld until the new one is plotted.
  return found != records_.end() && found->second.installation == gauge.elements().installation() ? found->second.damage
                                                                                                  : none;
}

std::vector<Box> PixelRenderer::panel_damage(const Layout& layout) const {
  std::vector<Box> panel;
  const Box whole_panel{0, 0, layout.width, layout.height};
  for (const Placement& placement : layout.placements()) {
    const Image& picture = this->picture(*placement.gauge);
    // An empty picture has nothing to scale, and its size is the divisor below.
    if (picture.width <= 0 || picture.height <= 0) continue;
    const Box& place = placement.box;
    // The panel pixels whose share of the picture reaches into the part.
    const auto scaled = [](int from, int to, int own, int placed, int at) {
      // Rounds the start down and the end up, so that a partly touched panel pixel counts. With
      // own 100, placed 150 and at 20, columns 3 to 5 give first 4 and end 8, so x is 24 and the
      // width 4. The product is taken in 64 bits, where two ints cannot overflow.
      const std::int64_t first = std::int64_t{from} * placed / own;
      const std::int64_t end = (std::int64_t{to} * placed + own - 1) / own;
      return std::pair<int, int>{at + int(first), int(end - first)};
    };
    for (const Box& part : damage(*placement.gauge)) {
      const auto [x, width] = scaled(part.x, part.x + part.width, picture.width, place.width, place.x);
      const auto [y, height] = scaled(part.y, part.y + part.height, picture.height, place.height, place.y);
      const Box shown = intersected({x, y, width, height}, whole_panel);
      if (!shown.empty()) panel.push_back(shown);
    }
  }
  return panel;
}

Image PixelRenderer::redrawn_whole(const Gauge& gauge) {
  frame::ElementHeader* root = gauge.root();
  if (root == nullptr) return {};
  const PictureSize size = picture_size(gauge, *root);
  Image picture(size.width, size.height);
  Canvas canvas{picture, record_for(gauge).textures, text_.get()};
  std::vector<DrawnElement> drawn;
  plan_tree(gauge, canvas, drawn);
  draw_whole(canvas, drawn, covered_by_background(*root));
  return picture;
}

}  // namespace host::render
