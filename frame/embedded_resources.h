// Embeds a resource file into the module at build time (Linux modules).
#pragma once

#include <cstdint>

#include "frame/platform.h"
#include "frame/resource_table.h"

#define GAUGE_RESOURCE(symbol, path)                                                                         \
  asm(".section .rodata\n.balign 4\n.local " #symbol "\n" #symbol ":\n.incbin \"" path "\"\n.local " #symbol \
      "_end\n" #symbol "_end:\n.previous\n");                                                                \
  extern "C" const std::uint8_t symbol[], symbol##_end[];
