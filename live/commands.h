// What a client asks of the panel, each command read from its endpoint's
// body by one schema. A body that does not fit is refused (host::RequestError,
// answered 400) before the panel thread sees it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "host/mouse.h"

namespace live {

// Nesting deeper than this in a request body is refused: nothing the API
// takes nests more than a few levels, and a deep value costs stack to copy.
constexpr int most_body_depth = 64;

// A request's body as JSON; refuses malformed JSON, a number beyond a
// double's range and nesting past most_body_depth.
nlohmann::json parsed_body(const std::string& body);

// POST /api/click: {"x", "y", "button"} in panel pixels...
struct PanelClick {
  int x, y;
  host::MouseButton button;
};
// ...or {"gauge", "area", "button"}, an area by its number (1 for the first),
// as the page's keys and wheel reach it; without a button, the one it takes.
struct AreaClick {
  std::string gauge;
  int area;
  std::optional<host::MouseButton> button;
};
using ClickCommand = std::variant<PanelClick, AreaClick>;
ClickCommand click_command(const nlohmann::json& body);

// POST /api/control: any of {"paused", "step", "night", "speed", "reset"}.
struct ControlCommand {
  std::optional<bool> paused = {}, night = {}, reset = {};
  std::optional<int> speed = {};  // 1, 10 or 60
  int step = 0;  // frames to run; 0 for none
};
// A step takes at most this many frames.
constexpr int most_steps = 100000;
ControlCommand control_command(const nlohmann::json& body);
// The command as a client would send it, for the log.
nlohmann::json control_json(const ControlCommand& command);

// POST /api/record: {"recording": true or false}.
struct RecordCommand {
  bool recording;
};
RecordCommand record_command(const nlohmann::json& body);

}  // namespace live
