// Drawing a string element's text. Text needs a font library, which only
// the native host has.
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
  virtual void paint(Image& picture, const frame::StringElement& element, std::string_view text,
                     Brightness brightness, const PixelBox& clip) = 0;
};

// The platform's text painter, or null on a platform where the host has no
// font library and draws no text.
std::unique_ptr<TextPainter> system_text_painter();

}  // namespace host::render
