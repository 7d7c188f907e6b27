// What the host keeps for each element of an installed tree: the bitmaps it
// loaded, the value it took from the element's callbacks, the text buffer.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "frame/records.h"
#include "host/image.h"

namespace host {

class Library;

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

// Calls visit(element) for the tree parent first, then each child with its
// own subtree in array order. Stops with HostError on a tree that is too
// deep or too large to be a gauge's.
void walk_tree(frame::ElementHeader* root, const std::function<void(frame::ElementHeader*)>& visit);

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
  void update(frame::ElementHeader* root, const std::function<std::uint64_t(std::uint32_t)>& token_value);
  void kill(frame::ElementHeader* root);

  // A number that no other installation of any tree shares: what a cache
  // built from the loaded bitmaps is valid for.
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

  std::map<const frame::ElementHeader*, ElementState> states_;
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
