// The host's tick counter: token 1 counts the frames the panel has run.
#pragma once

namespace host {
class Panel;
}

namespace host::tick_counter {

constexpr unsigned tick_token = 1;

void install(Panel& panel);

}  // namespace host::tick_counter
