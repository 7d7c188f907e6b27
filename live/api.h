// The bench's HTTP API and its page, answered from the panel thread:
//   GET  /, /gauge/NAME, /bench.css, /bench.js   the page
//   GET  /api/panel, /api/variables, /api/log, /api/panel.png, /api/sounds/N,
//        /api/recording.toml
//   POST /api/variables, /api/click, /api/control, /api/record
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
  std::string content_type;
  std::string body;
};

// Called once with the reply, on the panel thread or the caller's.
using Respond = std::function<void(ApiReply)>;

void answer(Bench& bench, const ApiRequest& request, Respond respond);

}  // namespace live
