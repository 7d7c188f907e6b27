// The panel's layout as the API gives and takes it, and the panel file it
// saves as:
//   GET  /api/layout        {"width", "height", "gauges": [{"module", "name", "x", "y", "width", "height"}]}
//   PUT  /api/layout        the same, applied whole or refused whole
//   GET  /api/gauges        {"gauges": [{"module", "name", "width", "height"}], "saves_to": FILE or null}
//   GET  /api/layout.toml   the layout as a panel file
//   POST /api/layout/save   the panel file written back to the file the bench was started with
#pragma once

#include <nlohmann/json.hpp>

#include "live/api.h"

namespace live {

nlohmann::json layout_json(PanelSession& session);

// The layout a PUT asks for, as a plan; throws host::RequestError saying
// everything that is wrong with it (a gauge outside the panel, a size of 0
// or beyond a panel's bound, a module or gauge the bench cannot load, a
// gauge twice), before anything is applied.
tools::PanelPlan planned_layout(const nlohmann::json& body, const PanelSession& session);

// The answers, on the panel thread.
ApiReply layout_reply(PanelSession& session, const std::string& path);
ApiReply put_layout(PanelSession& session, const nlohmann::json& body);
ApiReply save_layout(PanelSession& session, const nlohmann::json& body);

}  // namespace live
