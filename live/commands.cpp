/*
 * Turns request bodies into typed commands and refuses with host::RequestError whatever does not
 * fit. parsed_body makes JSON of the text; click_command, control_command and record_command each
 * take such JSON and check its shape, types and ranges before they read a value out of it.
 * control_json goes the other way and writes a control command back as JSON. Nothing here keeps
 * state between calls or touches the panel.
 */
#include "live/commands.h"

#include <algorithm>

#include "live/received_text.h"
#include "panel_plan/flight_state.h"

namespace live {
namespace {

using nlohmann::json;

// Kept in ascending order: control_command takes the first and last entries as the least and
// greatest speed.
constexpr int speeds[] = {1, 10, 60};

// A whole number within [least, most]. A number past int64's top comes as an
// unsigned one: read as int64 it would wrap round to a small negative.
bool whole_within(const json& value, std::int64_t least, std::int64_t most) {
  // The most given must not be negative, since it is cast to unsigned here. A negative least is
  // met by every unsigned number, and is tested first because the cast would turn it into a huge
  // one.
  if (value.is_number_unsigned()) {
    const std::uint64_t number = value.get<std::uint64_t>();
    return (least < 0 || number >= std::uint64_t(least)) && number <= std::uint64_t(most);
  }
  // The parser stores a whole number without a minus sign as unsigned, so negative ones get this
  // far. 5.0 is a floating-point number to it and is refused, though its value is whole.
  if (!value.is_number_integer()) return false;
  return value.get<std::int64_t>() >= least && value.get<std::int64_t>() <= most;
}

host::MouseButton button_of(const json& button) {
  if (button == "left") return host::MouseButton::left;
  if (button == "right") return host::MouseButton::right;
  throw host::RequestError("\"button\" is \"left\" or \"right\", not " + json_text(button));
}

AreaClick area_click(const json& body) {
  // click_command comes here only with an object that has "area", so "gauge" alone needs its
  // presence tested. The test must come first: [] on a const object may not be asked for a key it
  // lacks.
  const bool named = body.contains("gauge") && body["gauge"].is_string() && body["area"].is_number_integer();
  // Any other key refuses the body, so a misspelt "button" is reported rather than taken as no
  // button.
  const bool only = std::all_of(body.items().begin(), body.items().end(), [](const auto& item) {
    return item.key() == "gauge" || item.key() == "area" || item.key() == "button";
  });
  if (!named || !only) {
    throw host::RequestError("an area is clicked with {\"gauge\": NAME, \"area\": N, \"button\": \"left\" or \"right\"}");
  }
  if (!whole_within(body["area"], 1, 1000)) throw host::RequestError("\"area\" takes an area's number, 1 for the first");
  // A missing button stays empty here, because which button fits depends on the area's own flags;
  // BenchPanel::click_area chooses it.
  return {body["gauge"].get<std::string>(), body["area"].get<int>(),
          body.contains("button") ? std::optional(button_of(body["button"])) : std::nullopt};
}

}  // namespace

json parsed_body(const std::string& body) {
  struct TooDeep {};
  // The parser itself keeps no stack of its own; what is refused here is
  // refused before any value is built.
  const json::parser_callback_t shallow = [](int depth, json::parse_event_t event, json&) {
    // The depth is the number of containers already open, 0 for the outermost. Of nested arrays,
    // the 64th starts at depth 63 and passes; the 65th starts at depth 64 and is refused. Throwing
    // ends the parse at once, where returning false would only drop the value and read on.
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= most_body_depth) {
      throw TooDeep{};
    }
    return true;
  };
  try {
    return json::parse(body, shallow);
  } catch (const TooDeep&) {
    throw host::RequestError("the body nests deeper than " + std::to_string(most_body_depth) + " levels");
  } catch (const json::out_of_range& error) {
    // A number beyond a double's range, 1e999 say.
    throw host::RequestError(std::string("a number in the body is out of range: ") + error.what());
  } catch (const json::exception& error) {
    // json::out_of_range derives from json::exception, so this wider handler has to stand after
    // it.
    throw host::RequestError(std::string("malformed JSON: ") + error.what());
  }
}

ClickCommand click_command(const json& body) {
  // "area" alone decides the form: a body with both "area" and "x" goes to area_click, which
  // refuses it for the extra key.
  if (body.is_object() && body.contains("area")) return area_click(body);
  if (!body.is_object() || !body.contains("x") || !body.contains("y") || !body["x"].is_number_integer() ||
      !body["y"].is_number_integer()) {
    throw host::RequestError("a click is {\"x\": X, \"y\": Y, \"button\": \"left\" or \"right\"} in panel pixels");
  }
  constexpr std::int64_t far = 1000000;
  // Checked before get<int>, which would cut a larger number down without complaint. Negative
  // coordinates within the bound pass.
  if (!whole_within(body["x"], -far, far) || !whole_within(body["y"], -far, far)) {
    throw host::RequestError("a click lies far outside the panel");
  }
  return PanelClick{body["x"].get<int>(), body["y"].get<int>(),
                    body.contains("button") ? button_of(body["button"]) : host::MouseButton::left};
}

ControlCommand control_command(const json& body) {
  if (!body.is_object()) throw host::RequestError("the body must be an object of controls");
  // Controls the body leaves out stay unset, and an empty object gives an empty command. One bad
  // control refuses the whole body, as the command is returned only once every key is read.
  ControlCommand command;
  for (const auto& [key, value] : body.items()) {
    if (key == "paused" || key == "night" || key == "reset") {
      if (!value.is_boolean()) throw host::RequestError("\"" + key + "\" takes true or false");
      (key == "paused" ? command.paused : key == "night" ? command.night : command.reset) = value.get<bool>();
    } else if (key == "step") {
      if (!whole_within(value, 1, most_steps)) {
        throw host::RequestError("\"step\" takes a whole number of frames from 1 to " + std::to_string(most_steps));
      }
      command.step = value.get<int>();
    } else if (key == "speed") {
      // The range comes first, so that get<int> is asked only for a number that fits: 4294967306
      // would otherwise wrap to 10 and pass as a speed.
      if (!whole_within(value, speeds[0], speeds[std::size(speeds) - 1]) ||
          std::find(std::begin(speeds), std::end(speeds), value.get<int>()) == std::end(speeds)) {
        throw host::RequestError("\"speed\" takes 1, 10 or 60");
      }
      command.speed = value.get<int>();
    } else {
      throw host::RequestError("unknown control \"" + key + "\" (known: paused, step, night, speed, reset)");
    }
  }
  return command;
}

json control_json(const ControlCommand& command) {
  json sent = json::object();
  if (command.paused) sent["paused"] = *command.paused;
  if (command.night) sent["night"] = *command.night;
  if (command.speed) sent["speed"] = *command.speed;
  if (command.reset) sent["reset"] = *command.reset;
  // 0 stands for no step, and control_command takes none below 1, so nothing a client sent is lost
  // by leaving it out.
  if (command.step != 0) sent["step"] = command.step;
  return sent;
}

RecordCommand record_command(const json& body) {
  if (!body.is_object() || body.size() != 1 || !body.contains("recording") || !body["recording"].is_boolean()) {
    throw host::RequestError("a recording is started or stopped with {\"recording\": true or false}");
  }
  return {body["recording"].get<bool>()};
}

}  // namespace live
