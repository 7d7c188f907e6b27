#include "live/api.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

#include "host/error.h"
#include "live/page_files.h"
#include "live/received_text.h"
#include "live/variables_json.h"

namespace live {
namespace {

using nlohmann::json;

constexpr const char* json_type = "application/json";

ApiReply json_reply(const json& body, unsigned status = 200) { return {status, json_type, json_text(body)}; }
// Messages quote what was received, which may be any bytes.
ApiReply error_reply(unsigned status, const std::string& message) {
  return json_reply(json{{"error", printable(message)}}, status);
}

ApiReply page_file(const std::string& name) {
  for (const PageFile& file : page_files()) {
    if (name == file.name) return {200, file.content_type, std::string(file.bytes.begin(), file.bytes.end())};
  }
  return error_reply(404, "no such page");
}

// A whole number in text, or nothing.
std::optional<std::uint64_t> whole(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

struct TooDeep {};

json parsed_body(const std::string& body) {
  // The parser itself keeps no stack of its own; what is refused here is
  // refused before any value is built.
  const json::parser_callback_t shallow = [](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= most_body_depth) {
      throw TooDeep{};
    }
    return true;
  };
  try {
    return json::parse(body, shallow);
  } catch (const TooDeep&) {
    throw tools::UsageError("the body nests deeper than " + std::to_string(most_body_depth) + " levels");
  } catch (const json::out_of_range& error) {
    // A number beyond a double's range, 1e999 say.
    throw tools::UsageError(std::string("a number in the body is out of range: ") + error.what());
  } catch (const json::exception& error) {
    throw tools::UsageError(std::string("malformed JSON: ") + error.what());
  }
}

// The panel thread's part: a task that answers from the session.
using Answer = std::function<ApiReply(PanelSession&)>;

void on_panel(Bench& bench, Respond respond, Answer answer_with) {
  bench.post([respond = std::move(respond), answer_with = std::move(answer_with)](PanelSession& session) {
    try {
      respond(answer_with(session));
    } catch (const tools::UsageError& error) {
      respond(error_reply(400, error.what()));
    } catch (const host::HostError& error) {
      respond(error_reply(400, error.what()));
    } catch (const json::exception& error) {
      // A value of the wrong kind that a handler did not check first.
      respond(error_reply(400, error.what()));
    } catch (const std::exception& error) {
      respond(error_reply(500, error.what()));
    }
  });
}

host::MouseButton button_of(const json& body) {
  if (!body.contains("button")) return host::MouseButton::left;
  const json& button = body["button"];
  if (button == "left") return host::MouseButton::left;
  if (button == "right") return host::MouseButton::right;
  throw tools::UsageError("\"button\" is \"left\" or \"right\", not " + json_text(button));
}

// {"gauge": NAME, "area": N}: an area as the keyboard and the wheel reach it.
ApiReply click_area(PanelSession& session, const json& body) {
  const bool named = body.contains("gauge") && body["gauge"].is_string() && body["area"].is_number_integer();
  const bool only = std::all_of(body.items().begin(), body.items().end(), [](const auto& item) {
    return item.key() == "gauge" || item.key() == "area" || item.key() == "button";
  });
  if (!named || !only) {
    throw tools::UsageError("an area is clicked with {\"gauge\": NAME, \"area\": N, \"button\": \"left\" or \"right\"}");
  }
  const json& number = body["area"];
  const bool far = number.is_number_unsigned() ? number.get<std::uint64_t>() > 1000
                                               : number.get<std::int64_t>() < 1 || number.get<std::int64_t>() > 1000;
  if (far) throw tools::UsageError("\"area\" takes an area's number, 1 for the first");
  const std::optional<host::MouseButton> button =
      body.contains("button") ? std::optional(button_of(body)) : std::nullopt;
  const ClickAnswer answer =
      session.panel().click_area(body["gauge"].get<std::string>(), int(number.get<std::int64_t>()), button);
  session.applied("click", body, {host::scenario::ClickArea{answer.gauge->name(), answer.area, answer.button}});
  return json_reply({{"gauge", answer.gauge->name()}, {"area", answer.area}, {"key_events", answer.key_events}});
}

ApiReply click(PanelSession& session, const json& body) {
  if (body.is_object() && body.contains("area")) return click_area(session, body);
  if (!body.is_object() || !body.contains("x") || !body.contains("y") || !body["x"].is_number_integer() ||
      !body["y"].is_number_integer()) {
    throw tools::UsageError("a click is {\"x\": X, \"y\": Y, \"button\": \"left\" or \"right\"} in panel pixels");
  }
  const auto coordinate = [](const json& value) {
    // A number past int64's top comes as an unsigned one: read as int64 it
    // would wrap round to a small negative.
    const bool far = value.is_number_unsigned() ? value.get<std::uint64_t>() > 1000000
                                                : value.get<std::int64_t>() < -1000000 ||
                                                      value.get<std::int64_t>() > 1000000;
    if (far) throw tools::UsageError("a click lies far outside the panel");
    return int(value.get<std::int64_t>());
  };
  const int x = coordinate(body["x"]), y = coordinate(body["y"]);
  const host::MouseButton button = button_of(body);
  const ClickAnswer answer = session.panel().click(x, y, button);
  json reply = {{"gauge", answer.gauge != nullptr ? json(answer.gauge->name()) : json(nullptr)},
                {"area", answer.area},
                {"key_events", answer.key_events}};
  std::vector<host::scenario::Action> actions;
  // A click on no area reaches no handler: there is nothing to replay.
  if (answer.area != 0) {
    actions.push_back(host::scenario::ClickArea{answer.gauge->name(), answer.area, button,
                                                host::Point{answer.gauge_x, answer.gauge_y}});
  }
  session.applied("click", body, actions);
  return json_reply(reply);
}

ApiReply set_variables(PanelSession& session, const json& body) {
  const std::vector<tools::FlightSetting> settings = parse_settings(body);
  apply_settings(session.panel().host(), settings);
  std::vector<host::scenario::Action> actions;
  for (const tools::FlightSetting& setting : settings) {
    actions.push_back(host::scenario::SetVariable{setting.variable->name, setting.value});
  }
  session.applied("variables", body, actions);
  for (const tools::FlightSetting& setting : settings) {
    if (const auto warning = tools::range_warning(setting)) session.note("warning", *warning);
  }
  return json_reply(variables_json(session.panel().host(), settings));
}

ApiReply sound(PanelSession& session, std::string_view number) {
  const auto index = whole(number);
  // A 32-bit build's sizes are narrower than the number a request may name.
  const bool countable = index && *index <= std::numeric_limits<std::size_t>::max();
  const std::vector<std::uint8_t>* wave = countable ? session.sound(std::size_t(*index)) : nullptr;
  if (wave == nullptr) return error_reply(404, "no such sound");
  return {200, "audio/wav", std::string(wave->begin(), wave->end())};
}

ApiReply log(PanelSession& session, std::string_view query) {
  std::uint64_t after = 0;
  if (query.starts_with("after=")) {
    const auto number = whole(query.substr(6));
    if (!number) throw tools::UsageError("after= takes an entry number");
    after = *number;
  } else if (!query.empty()) {
    throw tools::UsageError("the log takes only after=N");
  }
  ApiReply reply{200, json_type};
  reply.body_later = [entries = session.log().since(after)] {
    json list = json::array();
    for (const LogEntry& entry : entries) list.push_back(to_json(entry));
    return json_text({{"entries", list}});
  };
  return reply;
}

ApiReply recording(PanelSession& session) {
  std::function<std::string()> text = session.recorded_scenario();
  if (!text) return error_reply(404, "nothing recorded yet: POST {\"recording\": true} to /api/record to start");
  ApiReply reply{200, "application/toml"};
  reply.body_later = std::move(text);
  return reply;
}

// The panel thread only takes the picture: the encoder beside it makes the PNG.
void panel_png(Bench& bench, Respond respond) {
  bench.post([&bench, respond = std::move(respond)](PanelSession& session) {
    bench.encoder().encode(session.panel().picture(),
                           [respond](std::shared_ptr<const std::string> png, const std::string& error) {
                             if (!png) return respond(error_reply(500, error));
                             respond({200, "image/png", *png});
                           });
  });
}

void get(Bench& bench, const std::string& path, const std::string& query, Respond respond) {
  if (path == "/" || path.starts_with("/gauge/")) return respond(page_file("index.html"));
  if (path == "/bench.css" || path == "/bench.js" || path == "/favicon.svg") return respond(page_file(path.substr(1)));
  // Where a browser looks for the icon of a page that names none.
  if (path == "/favicon.ico") return respond(page_file("favicon.svg"));
  if (path == "/api/panel")
    return on_panel(bench, respond, [](PanelSession& s) { return json_reply(s.description()); });
  if (path == "/api/variables") {
    return on_panel(bench, respond, [](PanelSession& s) { return json_reply(variables_json(s.panel().host())); });
  }
  if (path == "/api/log") return on_panel(bench, respond, [query](PanelSession& s) { return log(s, query); });
  if (path == "/api/panel.png") return panel_png(bench, std::move(respond));
  if (path == "/api/recording.toml") return on_panel(bench, respond, recording);
  if (path.starts_with("/api/sounds/")) {
    return on_panel(bench, respond, [number = path.substr(12)](PanelSession& s) { return sound(s, number); });
  }
  respond(error_reply(404, "nothing at " + path));
}

ApiReply control(PanelSession& session, const json& body) { return json_reply(session.control(body)); }

ApiReply record(PanelSession& session, const json& body) {
  if (!body.is_object() || body.size() != 1 || !body.contains("recording") || !body["recording"].is_boolean()) {
    throw tools::UsageError("a recording is started or stopped with {\"recording\": true or false}");
  }
  session.record(body["recording"]);
  return json_reply(session.recording_json());
}

using Action = ApiReply (*)(PanelSession&, const json&);

// What a click did shows in the next frame: its answer goes once that frame
// has been drawn, and the frame keeps its time.
Respond at_next_frame(Bench& bench, Respond respond) {
  return [&bench, respond = std::move(respond)](ApiReply reply) {
    bench.after_frame([respond, reply = std::move(reply)](PanelSession&) { respond(reply); });
  };
}

// A step's frames run a slice a frame period, the panel drawing and serving
// meanwhile: the answer is the controls once they all have run.
Respond once_stepped(Bench& bench, Respond respond) {
  return [&bench, respond = std::move(respond)](ApiReply reply) {
    if (reply.status != 200) return respond(std::move(reply));
    bench.after_steps([respond](PanelSession& session) { respond(json_reply(session.controls_json())); });
  };
}

const std::pair<std::string_view, Action> actions[] = {
    {"/api/click", click},
    {"/api/variables", set_variables},
    {"/api/control", control},
    {"/api/record", record},
};

void post(Bench& bench, const std::string& path, const std::string& body, Respond respond) {
  const auto found =
      std::find_if(std::begin(actions), std::end(actions), [&](const auto& a) { return a.first == path; });
  if (found == std::end(actions)) return respond(error_reply(404, "nothing to post to at " + path));
  json parsed;
  try {
    parsed = parsed_body(body);
  } catch (const tools::UsageError& error) {
    return respond(error_reply(400, error.what()));
  }
  if (path == "/api/click") respond = at_next_frame(bench, std::move(respond));
  if (path == "/api/control" && parsed.contains("step")) respond = once_stepped(bench, std::move(respond));
  on_panel(bench, respond, [action = found->second, parsed](PanelSession& s) { return action(s, parsed); });
}

}  // namespace

void finish(ApiReply& reply) {
  if (!reply.body_later) return;
  reply.body = reply.body_later();
  reply.body_later = nullptr;
}

void answer(Bench& bench, const ApiRequest& request, Respond respond) {
  const auto question = request.target.find('?');
  const std::string path = request.target.substr(0, question);
  const std::string query = question == std::string::npos ? "" : request.target.substr(question + 1);
  if (request.method == "GET") return get(bench, path, query, std::move(respond));
  if (request.method == "POST") return post(bench, path, request.body, std::move(respond));
  respond(error_reply(405, request.method + " is not served: the bench answers GET and POST"));
}

}  // namespace live
