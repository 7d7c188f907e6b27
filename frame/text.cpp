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

}  // namespace frame
