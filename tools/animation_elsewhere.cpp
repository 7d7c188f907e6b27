// The Windows build of the render tool: Debian has no MinGW build of libwebp
// or giflib, so animations are the Linux build's.
#include "tools/animation.h"
#include "panel_plan/flight_state.h"

namespace tools {

std::unique_ptr<AnimationWriter> animation_writer(const std::string& path, int) {
  throw host::RequestError("this build writes no animations (" + path + "): the Linux build of gauge_render does");
}

std::vector<Component> animation_components() { return {}; }

}  // namespace tools
