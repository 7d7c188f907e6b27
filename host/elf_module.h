// What the host checks of a native module file before the dynamic loader maps
// it: the loader maps every loadable segment straight from the file, and a
// segment that reaches past the end of a truncated file faults the whole
// host (SIGBUS) the moment its missing pages are touched.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace host {

// Throws HostError saying "PATH is not a gauge module: REASON" unless file is
// an ELF shared library of the host's own class, byte order and machine whose
// program headers and loadable segments all lie within the file.
void check_elf_module(std::span<const std::uint8_t> file, const std::string& path);

}  // namespace host
