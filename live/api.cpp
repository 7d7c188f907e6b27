#include "live/api.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "host/error.h"
#include "live/commands.h"
#include "live/layout_api.h"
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

// A whole number in text, or nothing.
std::optional<std::uint64_t> whole(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be digits: "12a" stops at the "a" and fails the end test, "-1" and " 1"
  // fail at their first character, and 2^64 is out of range.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// What a route is given of its request.
struct Call {
  std::string rest;   // the path past a route that ends in "/": "3" of /api/sounds/3
  std::string query;  // after the "?"
  std::string body;
};

using Handler = std::function<void(Bench&, const Call&, Respond)>;

// The panel thread's part: a task that answers from the session.
using Answer = std::function<ApiReply(PanelSession&)>;

void on_panel(Bench& bench, Respond respond, Answer answer_with) {
  bench.post([respond = std::move(respond), answer_with = std::move(answer_with)](PanelSession& session) {
    try {
      respond(answer_with(session));
    } catch (const host::RequestError& error) {
      respond(error_reply(400, error.what()));
    } catch (const host::HostError& error) {
      respond(error_reply(400, error.what()));
    } catch (const std::exception& error) {
      respond(error_reply(500, error.what()));
    }
  });
}

Handler page(const char* name) {
  return [name](Bench&, const Call&, Respond respond) {
    for (const PageFile& file : page_files()) {
      if (std::string_view(name) == file.name) return respond({200, file.content_type, std::string(file.bytes.begin(), file.bytes.end())});
    }
    respond(error_reply(404, "no such page"));
  };
}

// A GET answered from the session on the panel thread.
Handler from_session(ApiReply (*answer_with)(PanelSession&, const Call&)) {
  return [answer_with](Bench& bench, const Call& call, Respond respond) {
    on_panel(bench, std::move(respond), [answer_with, call](PanelSession& session) { return answer_with(session, call); });
  };
}

// A POST: the body is read into its endpoint's command here, on the network
// thread, and refused there when it does not fit; the command is carried
// out on the panel thread. `deliver` may hold the answer back until what the
// command did can be seen.
template <typename Command>
using Delivery = Respond (*)(Bench&, const Command&, Respond);

template <typename Command>
Handler posted(Command (*read)(const json&), ApiReply (*carry_out)(PanelSession&, const Command&, const json&),
               Delivery<Command> deliver = nullptr) {
  return [=](Bench& bench, const Call& call, Respond respond) {
    json body;
    std::optional<Command> command;
    try {
      body = parsed_body(call.body);
      command = read(body);
    } catch (const host::RequestError& error) {
      return respond(error_reply(400, error.what()));
    } catch (const json::exception& error) {
      // A value of the wrong kind that the schema did not check first.
      return respond(error_reply(400, error.what()));
    }
    if (deliver != nullptr) respond = deliver(bench, *command, std::move(respond));
    on_panel(bench, std::move(respond), [carry_out, command = std::move(*command), body](PanelSession& session) {
      return carry_out(session, command, body);
    });
  };
}

// A body whose schema the session checks.
json as_given(const json& body) { return body; }

ApiReply click(PanelSession& session, const ClickCommand& command, const json& body) {
  if (const auto* area = std::get_if<AreaClick>(&command)) {
    const ClickAnswer answer = session.panel().click_area(area->gauge, area->area, area->button);
    session.applied("click", body, {host::scenario::ClickArea{answer.gauge->name(), answer.area, answer.button}});
    return json_reply({{"gauge", answer.gauge->name()}, {"area", answer.area}, {"key_events", answer.key_events}});
  }
  const PanelClick& at = std::get<PanelClick>(command);
  const ClickAnswer answer = session.panel().click(at.x, at.y, at.button);
  json reply = {{"gauge", answer.gauge != nullptr ? json(answer.gauge->name()) : json(nullptr)},
                {"area", answer.area},
                {"key_events", answer.key_events}};
  std::vector<host::scenario::Action> actions;
  // A click on no area reaches no handler: there is nothing to replay.
  if (answer.area != 0) {
    actions.push_back(host::scenario::ClickArea{answer.gauge->name(), answer.area, at.button,
                                                host::Point{answer.gauge_x, answer.gauge_y}});
  }
  session.applied("click", body, actions);
  return json_reply(reply);
}

ApiReply set_variables(PanelSession& session, const std::vector<tools::FlightSetting>& settings, const json& body) {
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

ApiReply control(PanelSession& session, const ControlCommand& command, const json&) {
  return json_reply(session.control(command));
}

ApiReply record(PanelSession& session, const RecordCommand& command, const json&) {
  session.record(command.recording);
  return json_reply(session.recording_json());
}

ApiReply description(PanelSession& session, const Call&) { return json_reply(session.description()); }

ApiReply variables(PanelSession& session, const Call&) { return json_reply(variables_json(session.panel().host())); }

ApiReply sound(PanelSession& session, const Call& call) {
  const auto index = whole(call.rest);
  // A 32-bit build's sizes are narrower than the number a request may name.
  const bool countable = index && *index <= std::numeric_limits<std::size_t>::max();
  const std::vector<std::uint8_t>* wave = countable ? session.sound(std::size_t(*index)) : nullptr;
  if (wave == nullptr) return error_reply(404, "no such sound");
  return {200, "audio/wav", std::string(wave->begin(), wave->end())};
}

// The entries after the one ?after=N names; no other parameter is known.
std::uint64_t log_start(std::string_view query) {
  std::uint64_t after = 0;
  bool given = false;
  while (!query.empty()) {
    const std::string_view parameter = query.substr(0, query.find('&'));
    query.remove_prefix(std::min(query.size(), parameter.size() + 1));
    if (!parameter.starts_with("after=")) {
      throw host::RequestError("the log takes only after=N, not \"" + std::string(parameter) + "\"");
    }
    const auto number = whole(parameter.substr(6));
    if (!number || given) throw host::RequestError("after= takes an entry number, once");
    after = *number;
    given = true;
  }
  return after;
}

ApiReply log(PanelSession& session, const Call& call) {
  ApiReply reply{200, json_type};
  reply.body_later = [entries = session.log().since(log_start(call.query))] {
    json list = json::array();
    for (const LogEntry& entry : entries) list.push_back(to_json(entry));
    return json_text({{"entries", list}});
  };
  return reply;
}

ApiReply recording(PanelSession& session, const Call&) {
  std::function<std::string()> text = session.recorded_scenario();
  if (!text) return error_reply(404, "nothing recorded yet: POST {\"recording\": true} to /api/record to start");
  ApiReply reply{200, "application/toml"};
  reply.body_later = std::move(text);
  return reply;
}

// The panel thread only takes the picture: the encoder beside it makes the PNG.
void panel_png(Bench& bench, const Call&, Respond respond) {
  bench.post([&bench, respond = std::move(respond)](PanelSession& session) {
    bench.encoder().encode(session.panel().picture(),
                           [respond](std::shared_ptr<const std::string> png, const std::string& error) {
                             if (!png) return respond(error_reply(500, error));
                             respond({200, "image/png", *png});
                           });
  });
}

// What a click did shows in the next frame: its answer goes once that frame
// has been drawn, and the frame keeps its time.
Respond at_next_frame(Bench& bench, const ClickCommand&, Respond respond) {
  return [&bench, respond = std::move(respond)](ApiReply reply) {
    bench.after_frame([respond, reply = std::move(reply)](PanelSession&) { respond(reply); });
  };
}

// A step's frames run a slice a frame period, the panel drawing and serving
// meanwhile: the answer is the controls once they all have run.
Respond once_stepped(Bench& bench, const ControlCommand& command, Respond respond) {
  if (command.step == 0) return respond;
  return [&bench, respond = std::move(respond)](ApiReply reply) {
    if (reply.status != 200) return respond(std::move(reply));
    bench.after_steps([respond](PanelSession& session) { respond(json_reply(session.controls_json())); });
  };
}

struct Route {
  std::string_view method;
  // Ending in "/" (but the root): every path that begins so.
  std::string_view path;
  Handler handler;
};

const std::vector<Route>& routes() {
  static const std::vector<Route> table = {
      {"GET", "/", page("index.html")},
      {"GET", "/gauge/", page("index.html")},
      {"GET", "/bench.css", page("bench.css")},
      {"GET", "/bench.js", page("bench.js")},
      {"GET", "/editor.js", page("editor.js")},
      {"GET", "/favicon.svg", page("favicon.svg")},
      // Where a browser looks for the icon of a page that names none.
      {"GET", "/favicon.ico", page("favicon.svg")},
      {"GET", "/api/panel", from_session(description)},
      {"GET", "/api/variables", from_session(variables)},
      {"GET", "/api/log", from_session(log)},
      {"GET", "/api/panel.png", panel_png},
      {"GET", "/api/recording.toml", from_session(recording)},
      {"GET", "/api/sounds/", from_session(sound)},
      {"GET", "/api/layout", from_session([](PanelSession& s, const Call&) { return layout_reply(s, "/api/layout"); })},
      {"GET", "/api/layout.toml",
       from_session([](PanelSession& s, const Call&) { return layout_reply(s, "/api/layout.toml"); })},
      {"GET", "/api/gauges", from_session([](PanelSession& s, const Call&) { return layout_reply(s, "/api/gauges"); })},
      {"POST", "/api/click", posted(click_command, click, at_next_frame)},
      {"POST", "/api/variables", posted(parse_settings, set_variables)},
      {"POST", "/api/control", posted(control_command, control, once_stepped)},
      {"POST", "/api/record", posted(record_command, record)},
      // The layout is checked against the modules the bench can load, which
      // the session knows: on the panel thread.
      {"PUT", "/api/layout", posted<json>(as_given, [](PanelSession& s, const json& body, const json&) { return put_layout(s, body); })},
      {"POST", "/api/layout/save",
       posted<json>(as_given, [](PanelSession& s, const json& body, const json&) { return save_layout(s, body); })},
  };
  return table;
}

// The route for the request, with what of its path lies past the route's.
const Route* route_of(std::string_view method, std::string_view path, std::string& rest) {
  for (const Route& route : routes()) {
    if (route.method != method) continue;
    const bool prefix = route.path.size() > 1 && route.path.ends_with('/');
    if (prefix ? path.starts_with(route.path) : path == route.path) {
      rest = path.substr(prefix ? route.path.size() : path.size());
      return &route;
    }
  }
  return nullptr;
}

}  // namespace

// Clearing the function frees what it captured and makes a second call do nothing.
void finish(ApiReply& reply) {
  if (!reply.body_later) return;
  reply.body = reply.body_later();
  reply.body_later = nullptr;
}

void answer(Bench& bench, const ApiRequest& request, Respond respond) {
  if (request.method != "GET" && request.method != "POST" && request.method != "PUT") {
    return respond(error_reply(405, request.method + " is not served: the bench answers GET, POST and PUT"));
  }
  const auto question = request.target.find('?');
  const std::string path = request.target.substr(0, question);
  Call call{{}, question == std::string::npos ? "" : request.target.substr(question + 1), request.body};
  const Route* route = route_of(request.method, path, call.rest);
  if (route == nullptr) {
    const char* nothing = request.method == "GET" ? "nothing at " : request.method == "PUT" ? "nothing to put at " : "nothing to post to at ";
    return respond(error_reply(404, nothing + path));
  }
  route->handler(bench, call, std::move(respond));
}

}  // namespace live
