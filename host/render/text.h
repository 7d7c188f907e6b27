// Drawing a string element's text.
#pragma once

#include <memory>
#include <string_view>

#include "frame/records.h"
#include "host/image.h"
#include "host/render/paint.h"
#include "host/render/pixels.h"

namespace host::render {

class TextPainter {
 public:
  virtual ~TextPainter() = default;
  // Draws the text into the element's box on the premultiplied picture, laid
  // out by its format word, in its face and text colour at that brightness,
  // clipped to the box and to clip. Every pixel inside the clip comes out as
  // it would unclipped.
  virtual void paint(Image& picture, const frame::StringElement& element, std::string_view text, Brightness brightness,
                     const PixelBox& clip) = 0;
};

// The host's text painter: FreeType with the host's own fonts.
std::unique_ptr<TextPainter> system_text_painter();

}  // namespace host::render
