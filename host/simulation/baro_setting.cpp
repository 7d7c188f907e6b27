#include "host/simulation/baro_setting.h"

#include "host/panel.h"

namespace host::baro_setting {

void set_millibars(Panel& panel, double millibars) {
  panel.tokens().set_number(millibar_token, millibars);
  panel.tokens().set_number(inch_token, millibars / millibars_per_inch);
}

namespace {

class BaroSetting : public System {
 public:
  std::string name() const override { return "baro_setting"; }
  void install(Panel& panel) override {
    set_millibars(panel, standard_millibars);
    // The millibar token is the setting: a step starts from what it holds now.
    const auto step = [&panel](double millibars) {
      set_millibars(panel, panel.tokens().number(millibar_token) + millibars);
    };
    panel.key_events().on(
        setting_down_event, setting_down_name, [step](std::uint32_t) { step(-millibars_per_step); }, this);
    panel.key_events().on(
        setting_up_event, setting_up_name, [step](std::uint32_t) { step(millibars_per_step); }, this);
  }
};

}  // namespace

std::unique_ptr<System> system() { return std::make_unique<BaroSetting>(); }

std::vector<FlightVariable> variables() {
  return {
      {"altitude",
       {{"ft"}},
       "altitude on the altimeter's pointer and drums",
       [](Panel& panel, double feet) { panel.tokens().set_number(altitude_token, feet); },
       // The drums read 0 to 99,990 ft, and a negative altitude as 0.
       {0, 99999},
       [](Panel& panel) -> std::optional<double> { return panel.tokens().number(altitude_token); }},
      {"baro_setting",
       {{"mb"}, {"inHg", millibars_per_inch}},
       "altimeter setting, in millibars or inches of mercury",
       [](Panel& panel, double millibars) { set_millibars(panel, millibars); },
       // The settings an altimeter's knob offers; the drums show more (the
       // inches up to 99.99), but no pressure on earth is set there.
       {lowest_setting_millibars, highest_setting_millibars},
       [](Panel& panel) -> std::optional<double> { return panel.tokens().number(millibar_token); }},
  };
}

}  // namespace host::baro_setting
