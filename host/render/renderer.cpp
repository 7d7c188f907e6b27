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

void draw_whole(Canvas& canvas, const std::vector<DrawnElement>& drawn, bool covered) {
  Image& picture = canvas.picture;
  if (!covered) std::fill(picture.pixels.begin(), picture.pixels.end(), Rgba{0, 0, 0, 0});
  paint_within(canvas, drawn, whole(picture));
  if (!covered) unpremultiply(picture);
}

}  // namespace

PixelRenderer::PixelRenderer() : PixelRenderer(system_text_painter()) {}

PixelRenderer::PixelRenderer(std::unique_ptr<TextPainter> text) : text_(std::move(text)) {}

PixelRenderer::~PixelRenderer() = default;

PixelRenderer::GaugeRecord& PixelRenderer::record_for(const Gauge& gauge) {
  GaugeRecord& record = records_[&gauge];
  // A gauge installed anew, or another gauge in the place of one unloaded:
  // nothing made from the old bitmaps holds.
  if (record.installation != gauge.elements().installation()) {
    record.textures.clear();
    record.elements.clear();
    record.drawn.clear();
    record.installation = gauge.elements().installation();
  }
  return record;
}

Brightness PixelRenderer::brightness_of(const frame::ElementHeader& element) const {
  const bool dark = lighting_ == PanelLighting::night && (element.draw_flags & frame::draw_lit) == 0;
  return dark ? night_brightness : as_drawn;
}

void PixelRenderer::plan_tree(const Gauge& gauge, Canvas& canvas, std::vector<const frame::ElementHeader*>& elements,
                              std::vector<DrawnElement>& drawn) const {
  frame::ElementHeader* root = gauge.root();
  std::size_t count = 0;
  walk_tree(root, [&](frame::ElementHeader* element) {
    if (count == drawn.size()) drawn.emplace_back();
    if (count == elements.size()) elements.push_back(element);
    elements[count] = element;
    DrawnElement& now = drawn[count++];
    const ElementState* state = gauge.elements().find(element);
    if (state == nullptr || (element->draw_flags & frame::draw_hidden) != 0) {
      now.paint.way = ElementPaint::Way::nothing;
      now.reach = {};
      return;
    }
    const bool background = element == root && element->kind == frame::kind_static_image;
    plan_element(canvas, *element, *state, background, brightness_of(*element), now.paint);
    now.reach = element_reach(canvas, now.paint);
  });
  elements.resize(count);
  drawn.resize(count);
}

void PixelRenderer::plot(Gauge& gauge) {
  GaugeRecord& record = record_for(gauge);
  Image& picture = gauge.picture();
  record.damage.clear();
  frame::ElementHeader* root = gauge.root();
  if (root == nullptr) {
    if (!picture.pixels.empty()) record.damage.push_back({0, 0, picture.width, picture.height});
    picture = Image();
    record.elements.clear();
    record.drawn.clear();
    return;
  }
  const PictureSize size = picture_size(gauge, *root);
  const bool covered = covered_by_background(*root);
  bool whole_gauge = record.elements.empty() || !covered || gauge.last_plot().whole_gauge;
  if (picture.width != size.width || picture.height != size.height) {
    picture = Image(size.width, size.height);
    whole_gauge = true;
  }
  Canvas canvas{picture, record.textures, text_.get()};
  plan_tree(gauge, canvas, elements_now_, drawn_now_);
  whole_gauge = whole_gauge || elements_now_ != record.elements;

  if (whole_gauge) {
    draw_whole(canvas, drawn_now_, covered);
    if (!picture.pixels.empty()) record.damage.push_back({0, 0, picture.width, picture.height});
  } else {
    changed_.clear();
    for (std::size_t i = 0; i < drawn_now_.size(); ++i) {
      if (drawn_now_[i].paint == record.drawn[i].paint) continue;
      for (const PixelBox& reach : {record.drawn[i].reach, drawn_now_[i].reach}) {
        if (!reach.empty()) changed_.push_back(reach);
      }
    }
    merge_overlapping(changed_);
    for (const PixelBox& part : changed_) {
      paint_within(canvas, drawn_now_, part);
      record.damage.push_back(box_of(part));
    }
  }
  std::swap(record.elements, elements_now_);
  std::swap(record.drawn, drawn_now_);
}

const std::vector<Box>& PixelRenderer::damage(const Gauge& gauge) const {
  static const std::vector<Box> none;
  const auto found = records_.find(&gauge);
  return found != records_.end() && found->second.installation == gauge.elements().installation() ? found->second.damage
                                                                                                     : none;
}

void PixelRenderer::add_damage(const Gauge& gauge, int x, int y, std::vector<Box>& panel) const {
  for (const Box& part : damage(gauge)) panel.push_back({part.x + x, part.y + y, part.width, part.height});
}

Image PixelRenderer::redrawn_whole(const Gauge& gauge) {
  frame::ElementHeader* root = gauge.root();
  if (root == nullptr) return {};
  const PictureSize size = picture_size(gauge, *root);
  Image picture(size.width, size.height);
  Canvas canvas{picture, record_for(gauge).textures, text_.get()};
  std::vector<const frame::ElementHeader*> elements;
  std::vector<DrawnElement> drawn;
  plan_tree(gauge, canvas, elements, drawn);
  draw_whole(canvas, drawn, covered_by_background(*root));
  return picture;
}

}  // namespace host::render
