// What the host keeps for each element of an installed tree: the bitmaps it
// loaded, the value it took from the element's callbacks, the text buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "frame/records.h"
#include "host/image.h"

namespace host {

class Library;
class Tokens;

struct ElementState {
  // StaticImage and Needle: the bitmap. Icon: one per frame. MovingImage:
  // strip then window. Sprite: texture then window.
  std::vector<Image> bitmaps;
  double value = 0;       // needle angle, icon frame, drum position, card rotation, first text source
  double horizontal = 0;  // drum column
  double sprite_x = 0, sprite_y = 0;
  double string_values[3] = {};
  frame::ImageRecord image_record{};
  std::vector<char> text;
};

// Stops a walk with HostError: a tree too deep or too large to be a
// gauge's, an element with too many children, or no tree at all.
[[noreturn]] void refuse_tree(const char* why);

namespace tree_limits {
constexpr int max_depth = 64, max_elements = 4096, max_children = 256;

template <typename Visit>
void walk(frame::ElementHeader* element, int depth, int& count, Visit& visit) {
  if (depth > max_depth || ++count > max_elements) refuse_tree("element tree is too deep or too large");
  visit(element);
  if (element->children == nullptr) return;
  for (int i = 0; element->children[i] != nullptr; ++i) {
    if (i >= max_children) refuse_tree("element has too many children");
    walk(element->children[i], depth + 1, count, visit);
  }
}
}  // namespace tree_limits

// Calls visit(element) for the tree parent first, then each child with its
// own subtree in array order. Stops with HostError on a tree that is too
// deep or too large to be a gauge's. Inline: the host walks every tree
// several times a frame.
template <typename Visit>
void walk_tree(frame::ElementHeader* root, Visit&& visit) {
  if (root == nullptr) refuse_tree("gauge has no root element");
  int count = 0;
  tree_limits::walk(root, 0, count, visit);
}

// Bitmap ids the host loads for an element, in ElementState::bitmaps order.
std::vector<std::int32_t> element_bitmap_ids(const frame::ElementHeader* element);

class ElementTree {
 public:
  // Loads every element's bitmaps from the library, attaches image records
  // and text buffers. Errors (a missing or malformed bitmap) are appended.
  void install(frame::ElementHeader* root, const Library& library, const std::string& module,
               std::vector<std::string>& errors);
  // Refreshes each callback's source from the token table, calls it and
  // keeps the result.
  void update(frame::ElementHeader* root, const Tokens& tokens);
  void kill(frame::ElementHeader* root);

  // A number that no other installation of any tree shares: what a cache
  // built from the loaded bitmaps is valid for; 0 before install and after
  // kill.
  std::uint64_t installation() const { return installation_; }
  ElementState* find(const frame::ElementHeader* element);
  const ElementState* find(const frame::ElementHeader* element) const;

 private:
  // Where a bitmap's data lies in its module, which stays loaded while this
  // gauge lives.
  using Source = std::pair<const std::uint8_t*, std::size_t>;
  // Moves every element's bitmaps into kept_ and forgets the states.
  void keep_bitmaps();
  // The bitmap the last installation had from source, or else decoded anew.
  Image bitmap(std::span<const std::uint8_t> dib);

  std::unordered_map<const frame::ElementHeader*, ElementState> states_;
  // One value an update takes from the module: a source with its callback,
  // or (without a source) a string element's text callback, which follows
  // its element's sources.
  struct Binding {
    frame::ModuleVar* source;
    const std::byte* callback;  // where the element holds it, read when called
    double* taken;              // where the state keeps the value
    frame::StringElement* string;
    ElementState* state;
  };
  // How far a protected call has taken the bindings.
  struct TakeProgress {
    std::size_t next = 0;
    bool in_callback = false;
    double before_callback = 0;  // the value handed to that callback
  };
  struct WalkedElement {
    frame::ElementHeader* element = nullptr;
    ElementState* state = nullptr;
    std::uint32_t kind = 0;
  };
  void bind(frame::ElementHeader* element, ElementState& state);
  static void take(const Binding& binding, const Tokens& tokens, TakeProgress& progress);
  void take_bindings(const Tokens& tokens);

  // The elements in the order the last update walked them, with their states.
  std::vector<WalkedElement> walked_;
  // The bindings of the walk before, in tree order, and how many elements
  // that walk had; 0 when they are to be made anew.
  std::vector<Binding> bindings_;
  std::size_t bindings_walk_ = 0;
  std::uint64_t installation_ = 0;
  // Where each element's bitmaps came from, in ElementState::bitmaps order.
  std::map<const frame::ElementHeader*, std::vector<Source>> sources_;
  // The bitmaps of the last installation, from kill to the next install: a
  // gauge placed again takes them back, as decoding (and copying) them is
  // nearly all the cost of an install.
  std::multimap<Source, Image> kept_;
};

const char* element_kind_name(std::uint32_t kind);

}  // namespace host
