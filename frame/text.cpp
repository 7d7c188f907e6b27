#include "frame/text.h"

#include <cstdarg>
#include <cstdio>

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
  std::va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  const bool fits = length >= 0 && static_cast<unsigned>(length) <= element.max_string_length;
  if (fits && element.text_buffer != nullptr) {
    std::vsnprintf(element.text_buffer, element.max_string_length + 1u, format, args);
  }
  va_end(args);
  return fits;
}

}  // namespace frame
