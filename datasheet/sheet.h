// What a datasheet tells a panel builder about a gauge module: what the
// module declares and what the host saw it do. Everything here is read from
// the module or observed on a scratch panel, never written for one gauge.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/geometry.h"
#include "host/image.h"
#include "host/key_events.h"
#include "datasheet/buttons.h"

namespace tools::datasheet {

// One thing that differed between a panel that was clicked and its twin
// that was not, a frame after the click.
struct Change {
  std::string subject;  // "baro_setting (token 75)", "element 7 (Icon) frame"
  std::string before, after;
  // What changed in the host's words: the variables that write it
  // ("baro_setting"), else the subject.
  std::string named = {};
};

struct Sound {
  std::string name;          // empty: the call stopped the sound playing
  bool from_module = false;  // from the gauge module's own resources
  std::uint32_t flags = 0;
};

// What one click did in one state of the gauge, as the host observed it.
struct Effect {
  std::vector<host::KeyEvent> key_events;
  std::optional<std::vector<Sound>> sounds;  // none: this host cannot see sounds
  std::vector<Change> host_changes;          // variables and named records
  std::vector<Change> element_changes;
  host::Box changed_pixels;  // empty: nothing visible changed
};

// A click of the clicks that lead from the start to a state of the gauge.
struct Step {
  int area = 0;
  Button button = Button::left;
};

// An effect of a click other than its effect from the start, and the first
// state it was seen in.
struct EffectElsewhere {
  std::vector<Step> state;
  Effect effect;
};

// A click of one button on one area.
struct Click {
  Button button = Button::left;
  std::optional<host::Point> at;  // none: earlier areas cover every point of it
  Effect effect;            // from the gauge's start
  std::vector<EffectElsewhere> elsewhere;
};

struct Area {
  int number = 0;  // 1 for the first child area
  host::Box box;
  std::int32_t cursor = 0;
  std::uint32_t button_flags = 0;
  std::uint32_t key_event = 0;
  bool handler = false;
  std::vector<Click> clicks;  // one per button the area takes
  // What the host calls the key event a click sends ("GMT hours back");
  // empty when it sends none the host acts on.
  std::string key_event_name = {};
};

struct MouseList {
  bool registered = false;               // false: the gauge registered no mouse list
  std::optional<std::uint32_t> help_id;  // the parent area's
  std::vector<Area> areas;
};

struct TokenUse {
  std::uint32_t token = 0;
  std::vector<std::string> names;  // in the host's registry; empty: none there
  int bound = 0;                   // initialize_var calls
  int looked_up_at_start = 0;      // lookup_var calls while installing and initializing
  int looked_up_per_frame = 0;     // lookup_var calls in one frame
  std::vector<int> elements;       // elements whose sources the host refreshes from it
};

struct RecordUse {
  std::string name;
  bool published = false;               // at the host's defaults, when the gauge bound it
  std::vector<std::string> publishers;  // registry variables whose setting publishes it
};

struct BitmapSize {
  std::int32_t id = 0;
  int width = 0, height = 0;  // 0 x 0: the host could not load it
};

struct TreeElement {
  int number = 0;  // 1 for the root, then parent first, children in order
  int depth = 0;
  std::uint32_t kind = 0;
  std::vector<BitmapSize> bitmaps;
  int x = 0, y = 0;
  std::uint32_t declared_flags = 0;
  bool hidden = false;  // at the host's defaults
};

// One gauge of the module.
struct Sheet {
  std::string gauge_name;
  std::string picture_stem;  // what its pictures' file names start with
  int width = 0, height = 0;
  std::uint32_t default_width = 0;  // as the GaugeHeader declares it
  host::Image day, night;
  MouseList mouse;
  std::vector<TokenUse> tokens;
  std::vector<RecordUse> records;
  std::vector<TreeElement> tree;
};

struct ModuleSheet {
  std::string module;         // "rmi_gauge": what the page is named after
  std::string file;           // the module file's name
  std::vector<Sheet> gauges;  // every gauge its Linkage lists, in that order
};

}  // namespace tools::datasheet
