// The words a scenario file writes for each choice, in the order of the
// enum's values: the reader takes a word to its value and the writer a value
// to its word through the same table, so the two cannot drift apart.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "host/mouse.h"
#include "host/scenario/scenario.h"
#include "host/world/flight.h"
#include "host/world/stations.h"
#include "host/world/world.h"

namespace host::scenario {

template <typename Enum, std::size_t count>
struct Words {
  std::array<const char*, count> words;  // the word of each value, in the enum's order

  const char* operator[](Enum value) const { return words[std::size_t(value)]; }
  std::optional<Enum> find(std::string_view word) const {
    for (std::size_t i = 0; i < count; ++i) {
      if (word == words[i]) return Enum(i);
    }
    return std::nullopt;
  }
};

inline constexpr Words<MouseButton, 2> button_words{{"left", "right"}};
inline constexpr Words<BusSwitch, 3> switch_words{{"battery", "generator", "lights"}};
inline constexpr Words<ChronographAction, 3> chronograph_words{{"start", "stop", "reset"}};
inline constexpr Words<world::Receiver, 3> receiver_words{{"nav1", "nav2", "adf"}};
inline constexpr Words<world::StationKind, 4> station_kind_words{{"VOR", "VOR-DME", "DME", "NDB"}};
inline constexpr Words<world::TurnDirection, 3> turn_words{{"shortest", "left", "right"}};
inline constexpr Words<bool, 2> lighting_words{{"day", "night"}};  // night or not

}  // namespace host::scenario
