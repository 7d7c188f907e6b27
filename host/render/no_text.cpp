// The Windows build of the host links no font library (Debian ships none for
// MinGW): it draws every element but text.
#include "host/render/text.h"

namespace host::render {

std::unique_ptr<TextPainter> system_text_painter() { return nullptr; }

}  // namespace host::render
