// libFuzzer target over what the host reads from files and resources that
// come from outside: the module file check made before a module is mapped,
// and the decoder of the bitmaps a module carries. The first byte picks the
// reader; the rest is the file or resource.
#include <cstdint>
#include <span>

#include "host/elf_module.h"
#include "host/error.h"
#include "host/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> file(data + 1, size - 1);
  try {
    if (data[0] % 2 == 0) {
      host::check_elf_module(file, "module");
    } else {
      const host::Image image = host::decode_dib(file);
      if (image.pixels.size() != std::size_t(image.width) * std::size_t(image.height)) __builtin_trap();
    }
  } catch (const host::HostError&) {
    // Refused with a message: what the host does with a bad file.
  }
  return 0;
}
