// The altimeter's inputs: the aircraft's altitude and the host's barometric
// setting, which the setting knob's key events turn. The setting is held in
// millibars (token 75) and in inches of mercury (token 76), always the same
// pressure in both.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/simulation/flight_variable.h"
#include "host/system.h"

namespace host::baro_setting {

constexpr unsigned altitude_token = 74;
constexpr unsigned millibar_token = 75;
constexpr unsigned inch_token = 76;

constexpr std::uint32_t setting_down_event = 65884;
constexpr std::uint32_t setting_up_event = 65883;
// What the events do, in a pilot's words.
constexpr const char* setting_down_name = "barometric setting down";
constexpr const char* setting_up_name = "barometric setting up";

constexpr double millibars_per_inch = 33.8638866667;
constexpr double standard_millibars = 1013.25;
constexpr double lowest_setting_millibars = 850;
constexpr double highest_setting_millibars = 1100;
// Each knob event moves the setting by one millibar.
constexpr double millibars_per_step = 1;

// Sets both setting tokens for one pressure in millibars.
void set_millibars(Panel& panel, double millibars);

// Starts at the standard setting and acts on the knob's key events.
std::unique_ptr<System> system();

std::vector<FlightVariable> variables();

}  // namespace host::baro_setting
