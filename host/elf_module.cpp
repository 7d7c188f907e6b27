/*
 * Reads the ELF header and program header table of a file held in memory and turns the first thing
 * that does not fit the running host into a short reason, which check_elf_module throws as a
 * HostError. The order of the checks matters, as each makes the next read possible: the
 * identification bytes come before the class-dependent header, the header before the table it
 * locates, and the table's bounds before its entries.
 */
#include "host/elf_module.h"

#include <elf.h>

#include <bit>
#include <cstring>
#include <type_traits>

#include "host/error.h"

namespace host {
namespace {

// The pointer size of this build picks the record layouts, so a file of the other class has to be
// refused before its header is read as a Header.
constexpr bool wide = sizeof(void*) == 8;
using Header = std::conditional_t<wide, Elf64_Ehdr, Elf32_Ehdr>;
using ProgramHeader = std::conditional_t<wide, Elf64_Phdr, Elf32_Phdr>;
constexpr unsigned char host_class = wide ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char host_byte_order = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;

#if defined(__x86_64__)
constexpr std::uint16_t host_machine = EM_X86_64;
constexpr const char* host_machine_name = "x86-64";
#elif defined(__i386__)
constexpr std::uint16_t host_machine = EM_386;
constexpr const char* host_machine_name = "i386";
#elif defined(__aarch64__)
constexpr std::uint16_t host_machine = EM_AARCH64;
constexpr const char* host_machine_name = "AArch64";
#else
#error "the module check knows no ELF machine number for this processor"
#endif

// Whether bytes [offset, offset + size) lie within a file of file_size bytes,
// without overflowing.
bool within(std::uint64_t offset, std::uint64_t size, std::uint64_t file_size) {
  // The first test keeps the subtraction from wrapping. Adding instead could wrap: offset 16 with
  // size 2^64 - 8 sums to 8 and would seem to fit.
  return offset <= file_size && size <= file_size - offset;
}

const char* class_name(unsigned char elf_class) {
  return elf_class == ELFCLASS32 ? "32-bit" : elf_class == ELFCLASS64 ? "64-bit" : "unknown";
}

// Copies the bytes out, since an offset taken from the file need not be aligned for Record. The
// bounds are the caller's to check first.
template <typename Record>
Record record_at(std::span<const std::uint8_t> file, std::uint64_t offset) {
  Record record;
  std::memcpy(&record, file.data() + offset, sizeof record);
  return record;
}

// Returns the first reason found, or an empty string when the file passes.
std::string problem_of(std::span<const std::uint8_t> file) {
  // EI_NIDENT bytes also cover the class, byte order and version bytes read below.
  if (file.size() < EI_NIDENT || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0) return "it is no ELF file";
  if (file[EI_CLASS] != host_class) {
    return std::string("it is an ELF file of the ") + class_name(file[EI_CLASS]) + " class, and the host is " +
           class_name(host_class);
  }
  if (file[EI_DATA] != host_byte_order) return "its ELF header is for another byte order";
  if (file.size() < sizeof(Header)) return "the file ends inside its ELF header";
  const auto header = record_at<Header>(file, 0);
  if (file[EI_VERSION] != EV_CURRENT || header.e_version != EV_CURRENT) return "its ELF version is unknown";
  if (header.e_type != ET_DYN) return "it is no shared library (ELF type " + std::to_string(header.e_type) + ")";
  if (header.e_machine != host_machine) {
    return "it is built for ELF machine " + std::to_string(header.e_machine) + ", not " + host_machine_name;
  }
  if (header.e_phentsize != sizeof(ProgramHeader)) return "its program headers have the wrong size";
  // PN_XNUM marks a count too large for e_phnum and kept in a section header, which is not read
  // here.
  if (header.e_phnum == 0 || header.e_phnum == PN_XNUM) return "it has no program headers the host can read";
  // With 56-byte entries, three take 168 bytes; at e_phoff 64 in a file of 200 bytes only 136
  // remain, so the table is refused.
  const std::uint64_t table_size = std::uint64_t{header.e_phnum} * sizeof(ProgramHeader);
  if (!within(header.e_phoff, table_size, file.size())) return "its program headers lie beyond the end of the file";

  int loadable = 0;
  for (std::uint16_t i = 0; i < header.e_phnum; ++i) {
    const auto segment = record_at<ProgramHeader>(file, header.e_phoff + std::uint64_t{i} * sizeof(ProgramHeader));
    if (segment.p_type != PT_LOAD) continue;
    // Messages number the PT_LOAD entries alone, from 1, not by their place in the table.
    ++loadable;
    // Memory may exceed the file's bytes, the rest being zero-filled, but not the reverse.
    if (segment.p_filesz > segment.p_memsz) {
      return "loadable segment " + std::to_string(loadable) + " holds more bytes of the file than of memory";
    }
    if (!within(segment.p_offset, segment.p_filesz, file.size())) {
      return "loadable segment " + std::to_string(loadable) + " (file bytes " + std::to_string(segment.p_offset) +
             " to " + std::to_string(std::uint64_t{segment.p_offset} + segment.p_filesz) +
             ") reaches beyond the end of the file at " + std::to_string(file.size()) + ": the file is truncated";
    }
  }
  if (loadable == 0) return "it has no loadable segment";
  return {};
}

}  // namespace

void check_elf_module(std::span<const std::uint8_t> file, const std::string& path) {
  const std::string problem = problem_of(file);
  if (!problem.empty()) throw HostError(path + " is not a gauge module: " + problem);
}

}  // namespace host
