// The panel as one picture: every placed gauge's picture, as the renderer
// last drew it, at its place in the panel's layout, on the panel's grey.
#pragma once

#include "host/image.h"
#include "host/panel.h"
#include "host/render/renderer.h"

namespace host::render {

constexpr Rgba panel_grey = {38, 40, 43, 255};

// A gauge placed at another size than its picture's is scaled: each panel
// pixel takes the average of the picture's pixels it covers, weighted by how
// much of each it covers, so a gauge drawn smaller keeps its fine strokes as
// shading.
Image compose_panel(const Panel& panel, const PixelRenderer& renderer);

}  // namespace host::render
