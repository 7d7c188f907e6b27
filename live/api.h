// The bench's HTTP API and its page, one route a line in api.cpp's table:
//   GET  /, /gauge/NAME, /bench.css, /bench.js, /favicon.svg (.ico)   the page
//   GET  /api/panel, /api/variables, /api/log, /api/panel.png, /api/sounds/N,
//        /api/recording.toml
//   POST /api/variables, /api/click, /api/control, /api/record, each body
//        read into its command (live/commands.h) before the panel thread
//        carries it out; POST /api/layout/save
//   GET and PUT /api/layout, GET /api/gauges, /api/layout.toml (see layout_api.h)
// Nothing else is served: no request names a file.
#pragma once

#include <functional>
#include <string>

#include "live/bench.h"

namespace live {

struct ApiRequest {
  std::string method;  // "GET", "POST", ...
  std::string target;  // "/api/log?after=12"
  std::string body;
};

struct ApiReply {
  unsigned status = 200;
  std::string content_type = {};
  std::string body = {};
  // What needs nothing more of the panel (encoding or formatting a copy of
  // its state) is left to the caller's thread, so that the panel thread
  // keeps its frames: when set, it makes the body.
  std::function<std::string()> body_later = {};
};

// The reply's body made, where it was left for later.
void finish(ApiReply& reply);

// Called once with the reply, on the panel thread or the caller's.
using Respond = std::function<void(ApiReply)>;

void answer(Bench& bench, const ApiRequest& request, Respond respond);

}  // namespace live
