#include "frame/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace frame {

void write_text(StringElement& element, const char* format, ...) {
  if (element.text_buffer == nullptr) return;
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(element.text_buffer, element.max_string_length + 1u, format, args);
  va_end(args);
}

bool write_whole_text(StringElement& element, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  // Formatted once where the text is short enough to be held here, as a
  // readout's is: formatting a number is most of what a readout costs.
  char text[64];
  const int length = std::vsnprintf(text, sizeof text, format, args);
  const bool fits = length >= 0 && static_cast<unsigned>(length) <= element.max_string_length;
  if (fits && element.text_buffer != nullptr) {
    if (static_cast<unsigned>(length) < sizeof text) {
      std::memcpy(element.text_buffer, text, static_cast<unsigned>(length) + 1u);
    } else {
      std::vsnprintf(element.text_buffer, element.max_string_length + 1u, format, again);
    }
  }
  va_end(again);
  va_end(args);
  return fits;
}

}  // namespace frame
