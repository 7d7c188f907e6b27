// The aircraft's electrical bus as the instruments feel it. The battery
// switch connects the bus; the generator feeds the instruments from it; the
// lights switch lights the panel from whatever is on the bus.
//
// The instruments know three states of the panel's electrical word: 0 dark
// and unpowered, 1 lit but unpowered, 2 powered (and lit: there is no
// powered but dark state). So:
//   battery off                         0  (a dead bus: nothing works)
//   battery on, generator off, lights on 1  (lamps on the battery alone)
//   battery on, generator off, lights off 0
//   battery on, generator on            2  (whatever the lights switch says)
// The IRS units run on the battery bus alone: they keep going through a
// generator failure and stop when the bus dies.
#pragma once

#include <cstdint>

namespace host::world {

struct ElectricalBus {
  bool battery = true;
  bool generator = true;
  bool lights = true;
};

std::int32_t electrical_word(const ElectricalBus& bus);
bool instruments_powered(const ElectricalBus& bus);
bool battery_bus_live(const ElectricalBus& bus);

}  // namespace host::world
