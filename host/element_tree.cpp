#include "host/element_tree.h"

#include <bit>
#include <cstddef>
#include <cstring>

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
  bindings_.clear();
  bindings_walk_ = 0;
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

void ElementTree::bind(frame::ElementHeader* element, ElementState& state) {
  // Records are packed to 4 bytes: a callback is found by its offset in the
  // record and read by copy.
  const auto value = [&](frame::ModuleVar& source, std::size_t callback_offset, double& taken) {
    bindings_.push_back(
        {&source, reinterpret_cast<const std::byte*>(element) + callback_offset, &taken, nullptr, &state});
  };
  switch (element->kind) {
    case frame::kind_needle: {
      auto* needle = reinterpret_cast<frame::Needle*>(element);
      value(needle->source, offsetof(frame::Needle, callback), state.value);
      break;
    }
    case frame::kind_icon: {
      auto* icon = reinterpret_cast<frame::Icon*>(element);
      value(icon->source, offsetof(frame::Icon, callback), state.value);
      break;
    }
    case frame::kind_moving_image: {
      auto* drum = reinterpret_cast<frame::MovingImage*>(element);
      value(drum->horizontal_source, offsetof(frame::MovingImage, horizontal_callback), state.horizontal);
      value(drum->vertical_source, offsetof(frame::MovingImage, vertical_callback), state.value);
      break;
    }
    case frame::kind_sprite: {
      auto* sprite = reinterpret_cast<frame::Sprite*>(element);
      value(sprite->x.source, offsetof(frame::Sprite, x.callback), state.sprite_x);
      value(sprite->y.source, offsetof(frame::Sprite, y.callback), state.sprite_y);
      value(sprite->rotation.source, offsetof(frame::Sprite, rotation.callback), state.value);
      break;
    }
    case frame::kind_string: {
      auto* string = reinterpret_cast<frame::StringElement*>(element);
      for (std::size_t i = 0; i < 3; ++i) {
        value(string->sources[i], offsetof(frame::StringElement, callbacks) + i * sizeof(frame::ValueCallback),
              state.string_values[i]);
      }
      bindings_.push_back({nullptr, nullptr, &state.value, string, &state});
      break;
    }
    default: break;
  }
}

void ElementTree::take(const Binding& binding, const Tokens& tokens, TakeProgress& progress) {
  if (binding.source == nullptr) {
    *binding.taken = binding.state->string_values[0];
    if (binding.string->string_callback != nullptr) binding.string->string_callback(*binding.taken);
    return;
  }
  // Read before the callback: one that updates this tree again may make
  // the bindings anew.
  frame::ModuleVar& source = *binding.source;
  double* const taken = binding.taken;
  source.value = std::bit_cast<double>(tokens.raw(source.token));
  double value = source.value;
  frame::ValueCallback callback;
  std::memcpy(&callback, binding.callback, sizeof callback);
  if (callback != nullptr) {
    progress.before_callback = value;
    progress.in_callback = true;
    value = callback(&source);
    progress.in_callback = false;
  }
  *taken = value;
}

void ElementTree::update(frame::ElementHeader* root, const Tokens& tokens) {
  std::size_t index = 0;
  bool same_walk = true;
  // The bindings are taken once the tree is walked; a tree refused part of
  // the way has those of the elements before the refusal taken first, as
  // if each had been taken where the walk met it.
  const auto take_all = [&] {
    walked_.resize(index);
    if (!same_walk || bindings_walk_ != walked_.size()) {
      bindings_.clear();
      for (const WalkedElement& walked : walked_) {
        if (walked.state != nullptr) bind(walked.element, *walked.state);
      }
      bindings_walk_ = same_walk ? walked_.size() : 0;
    }
    take_bindings(tokens);
  };
  try {
    walk_tree(root, [&](frame::ElementHeader* element) {
      // The tree is walked in the same order every frame: each element's
      // state is found once and then taken from the walk before.
      if (index == walked_.size()) walked_.emplace_back();
      WalkedElement& walked = walked_[index++];
      if (walked.element != element || walked.kind != element->kind) {
        walked = {element, find(element), element->kind};
        same_walk = false;
      }
    });
  } catch (const HostError&) {
    same_walk = false;
    take_all();
    throw;
  }
  take_all();
}

void ElementTree::take_bindings(const Tokens& tokens) {
  // One protected call for the whole tree rather than one for each
  // callback: a callback that calls a service the host does not provide
  // abandons the call where it is, and the bindings after it are taken as
  // each would have been after its own call had been abandoned.
  TakeProgress progress;
  while (progress.next < bindings_.size()) {
    progress.in_callback = false;
    const bool all_taken = call_module(nullptr, [this, &tokens, &progress] {
      for (; progress.next < bindings_.size(); ++progress.next) take(bindings_[progress.next], tokens, progress);
    });
    // A callback may have updated this tree again inside the call.
    if (all_taken || progress.next >= bindings_.size()) break;
    const Binding& binding = bindings_[progress.next++];
    if (binding.source == nullptr) {
      // Not called: the gauge is stopped.
      *binding.taken = binding.state->string_values[0];
    } else if (progress.in_callback) {
      // Abandoned inside the callback: the value is the source's as it was
      // handed to it.
      *binding.taken = progress.before_callback;
    } else {
      binding.source->value = std::bit_cast<double>(tokens.raw(binding.source->token));
      *binding.taken = binding.source->value;
    }
  }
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
