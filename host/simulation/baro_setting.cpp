#include "host/simulation/baro_setting.h"

#include "host/panel.h"

namespace host::baro_setting {

void set_millibars(Panel& panel, double millibars) {
  panel.tokens().set_number(millibar_token, millibars);
  panel.tokens().set_number(inch_token, millibars / millibars_per_inch);
}

void install(Panel& panel) {
  set_millibars(panel, standard_millibars);
  // The millibar token is the setting: a step starts from what it holds now.
  const auto step = [&panel](double millibars) {
    set_millibars(panel, panel.tokens().number(millibar_token) + millibars);
  };
  panel.key_events().on(setting_down_event, [step](std::uint32_t) { step(-millibars_per_step); });
  panel.key_events().on(setting_up_event, [step](std::uint32_t) { step(millibars_per_step); });
}

std::vector<FlightVariable> variables() {
  return {
      {"altitude", {{"ft"}}, "altitude on the altimeter's pointer and drums",
       [](Panel& panel, double feet) { panel.tokens().set_number(altitude_token, feet); },
       [](Panel& panel) -> std::optional<double> { return panel.tokens().number(altitude_token); },
       FlightRange{-1000, 50000}},
      {"baro_setting", {{"mb"}, {"inHg", millibars_per_inch}}, "altimeter setting, in millibars or inches of mercury",
       [](Panel& panel, double millibars) { set_millibars(panel, millibars); },
       [](Panel& panel) -> std::optional<double> { return panel.tokens().number(millibar_token); },
       FlightRange{900, 1100}},
  };
}

}  // namespace host::baro_setting
