/*
 * Derives the panel's electrical word from three switches, testing the powered case first so that
 * lights matter only without it.
 */
#include "host/world/electrical_bus.h"

namespace host::world {

bool battery_bus_live(const ElectricalBus& bus) { return bus.battery; }
bool instruments_powered(const ElectricalBus& bus) { return bus.battery && bus.generator; }

std::int32_t electrical_word(const ElectricalBus& bus) {
  if (instruments_powered(bus)) return 2;
  return battery_bus_live(bus) && bus.lights ? 1 : 0;
}

}  // namespace host::world
