// Writing a string element's text into the buffer the host attached to it.
#pragma once

#include "frame/records.h"

namespace frame {

// Formats into the element's buffer, never past its maximum string length
// (the buffer holds that many characters and the NUL). Longer texts are cut.
// Does nothing while the element has no buffer.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void write_text(StringElement& element, const char* format, ...);

// Writes the text only when all of it fits the element's maximum string
// length, and says whether it fits; a text that does not fit leaves the
// buffer as it was, so the caller can try a narrower form.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
bool write_whole_text(StringElement& element, const char* format, ...);

}  // namespace frame
