#include "host/element_tree.h"

#include <bit>

#include "host/error.h"
#include "host/library.h"
#include "host/module_call.h"
#include "host/tokens.h"

namespace host {
namespace {

constexpr std::uint32_t max_icon_frames = 256;
// Frame n of an icon, and the window of a drum or sprite, are id + 3 n.
constexpr std::int32_t bitmap_id_step = 3;

std::uint64_t installations = 0;

// The value an element takes from one source: the callback's result, or the
// source's own value where the element declares no callback.
double take_value(frame::ModuleVar& source, frame::ValueCallback callback, const Tokens& tokens) {
  source.value = std::bit_cast<double>(tokens.raw(source.token));
  double value = source.value;
  if (callback != nullptr) call_module(nullptr, [&] { value = callback(&source); });
  return value;
}

}  // namespace

void refuse_tree(const char* why) { throw HostError(why); }

const char* element_kind_name(std::uint32_t kind) {
  switch (kind) {
    case frame::kind_static_image: return "StaticImage";
    case frame::kind_needle: return "Needle";
    case frame::kind_string: return "StringElement";
    case frame::kind_icon: return "Icon";
    case frame::kind_moving_image: return "MovingImage";
    case frame::kind_sprite: return "Sprite";
    default: return "unknown kind";
  }
}

std::vector<std::int32_t> element_bitmap_ids(const frame::ElementHeader* element) {
  const std::int32_t id = element->bitmap_id;
  switch (element->kind) {
    case frame::kind_static_image:
    case frame::kind_needle: return {id};
    case frame::kind_icon: {
      const auto* icon = reinterpret_cast<const frame::Icon*>(element);
      const std::uint32_t frames = icon->frame_count == 0 ? 1 : std::min(icon->frame_count, max_icon_frames);
      std::vector<std::int32_t> ids;
      for (std::uint32_t n = 0; n < frames; ++n) ids.push_back(id + bitmap_id_step * std::int32_t(n));
      return ids;
    }
    case frame::kind_moving_image:
    case frame::kind_sprite: return {id, id + bitmap_id_step};
    default: return {};
  }
}

Image ElementTree::bitmap(std::span<const std::uint8_t> dib) {
  const auto found = kept_.find({dib.data(), dib.size()});
  if (found == kept_.end()) return decode_dib(dib);
  Image image = std::move(found->second);
  kept_.erase(found);
  return image;
}

void ElementTree::keep_bitmaps() {
  for (auto& [element, state] : states_) {
    const std::vector<Source>& sources = sources_[element];
    for (std::size_t i = 0; i < state.bitmaps.size() && i < sources.size(); ++i) {
      if (sources[i].first != nullptr) kept_.emplace(sources[i], std::move(state.bitmaps[i]));
    }
  }
  states_.clear();
  walked_.clear();
  sources_.clear();
}

void ElementTree::install(frame::ElementHeader* root, const Library& library, const std::string& module,
                          std::vector<std::string>& errors) {
  keep_bitmaps();
  installation_ = ++installations;
  walk_tree(root, [&](frame::ElementHeader* element) {
    ElementState& state = states_[element];
    std::vector<Source>& sources = sources_[element];
    for (std::int32_t id : element_bitmap_ids(element)) {
      const auto dib = library.bitmap(id);
      if (!dib) {
        errors.push_back(module + " has no bitmap resource " + std::to_string(id) + " (needed by a " +
                         element_kind_name(element->kind) + ")");
        state.bitmaps.emplace_back();
        sources.emplace_back();
        continue;
      }
      try {
        state.bitmaps.push_back(bitmap(*dib));
        sources.emplace_back(dib->data(), dib->size());
      } catch (const HostError& error) {
        errors.push_back("bitmap " + std::to_string(id) + " of " + module + ": " + error.what());
        state.bitmaps.emplace_back();
        sources.emplace_back();
      }
    }
    if (element->kind == frame::kind_static_image && !state.bitmaps.empty()) {
      auto* image = reinterpret_cast<frame::StaticImage*>(element);
      state.image_record.size = {std::uint32_t(state.bitmaps[0].width), std::uint32_t(state.bitmaps[0].height)};
      image->image = &state.image_record;
    } else if (element->kind == frame::kind_string) {
      auto* string = reinterpret_cast<frame::StringElement*>(element);
      state.text.assign(std::size_t(string->max_string_length) + 1, '\0');
      string->text_buffer = state.text.data();
    } else if (element->kind != frame::kind_needle && element->kind != frame::kind_icon &&
               element->kind != frame::kind_moving_image && element->kind != frame::kind_sprite &&
               element->kind != frame::kind_static_image) {
      errors.push_back(module + " declares an element of unknown kind " + std::to_string(element->kind));
    }
  });
  kept_.clear();
}

void ElementTree::update(frame::ElementHeader* root, const Tokens& tokens) {
  std::size_t index = 0;
  walk_tree(root, [&](frame::ElementHeader* element) {
    // The tree is walked in the same order every frame: each element's
    // state is found once and then taken from the walk before.
    if (index == walked_.size()) walked_.emplace_back();
    // Plain references: clang 14 lets no lambda capture a structured binding.
    const frame::ElementHeader*& walked = walked_[index].first;
    ElementState*& state = walked_[index++].second;
    if (walked != element) {
      walked = element;
      state = find(element);
    }
    if (state == nullptr) return;
    switch (element->kind) {
      case frame::kind_needle: {
        auto* needle = reinterpret_cast<frame::Needle*>(element);
        state->value = take_value(needle->source, needle->callback, tokens);
        break;
      }
      case frame::kind_icon: {
        auto* icon = reinterpret_cast<frame::Icon*>(element);
        state->value = take_value(icon->source, icon->callback, tokens);
        break;
      }
      case frame::kind_moving_image: {
        auto* drum = reinterpret_cast<frame::MovingImage*>(element);
        state->horizontal = take_value(drum->horizontal_source, drum->horizontal_callback, tokens);
        state->value = take_value(drum->vertical_source, drum->vertical_callback, tokens);
        break;
      }
      case frame::kind_sprite: {
        auto* sprite = reinterpret_cast<frame::Sprite*>(element);
        state->sprite_x = take_value(sprite->x.source, sprite->x.callback, tokens);
        state->sprite_y = take_value(sprite->y.source, sprite->y.callback, tokens);
        state->value = take_value(sprite->rotation.source, sprite->rotation.callback, tokens);
        break;
      }
      case frame::kind_string: {
        auto* string = reinterpret_cast<frame::StringElement*>(element);
        for (int i = 0; i < 3; ++i) {
          state->string_values[i] = take_value(string->sources[i], string->callbacks[i], tokens);
        }
        state->value = state->string_values[0];
        if (string->string_callback != nullptr) {
          call_module(nullptr, [&] { string->string_callback(state->value); });
        }
        break;
      }
      default: break;
    }
  });
}

void ElementTree::kill(frame::ElementHeader* root) {
  walk_tree(root, [&](frame::ElementHeader* element) {
    if (element->kind == frame::kind_static_image) reinterpret_cast<frame::StaticImage*>(element)->image = nullptr;
    if (element->kind == frame::kind_string) reinterpret_cast<frame::StringElement*>(element)->text_buffer = nullptr;
  });
  keep_bitmaps();
  // Nothing made from the old bitmaps holds any more.
  installation_ = 0;
}

ElementState* ElementTree::find(const frame::ElementHeader* element) {
  const auto found = states_.find(element);
  return found == states_.end() ? nullptr : &found->second;
}

const ElementState* ElementTree::find(const frame::ElementHeader* element) const {
  const auto found = states_.find(element);
  return found == states_.end() ? nullptr : &found->second;
}

}  // namespace host
