// The flags of the platform's sound call, as the modules and the host ask for
// them.
#pragma once

#include <cstdint>

namespace frame {

constexpr std::uint32_t sound_async = 0x1;
constexpr std::uint32_t sound_memory = 0x4;
// A sound from a module's resources: the resource bit carries the memory bit
// with it. The no-default bit (0x2) is left out, as the gauges always were.
constexpr std::uint32_t sound_resource = 0x40000 | sound_memory;

constexpr std::uint32_t sound_from_resource_async = sound_resource | sound_async;
// With no sound named, the call stops the one playing and waits until it has.
constexpr std::uint32_t stop_sound = 0;

}  // namespace frame
