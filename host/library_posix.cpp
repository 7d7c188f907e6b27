/*
 * Loads a gauge module on Linux with dlopen and does by hand what the Windows loader would do for
 * a DLL. The constructor checks the file, opens it and calls its DllMain; the destructor reverses
 * this. Both go through open_counts, keyed by module handle, so that several Library objects on
 * one file share one attach and one detach. Bitmaps and sounds come from a table the module
 * exports as gauge_resources, and the spans handed out point into the module's memory, so they
 * must not outlive it.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <sys/stat.h>
#include <climits>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include "frame/resource_table.h"
#include "host/elf_module.h"
#include "host/error.h"
#include "host/library.h"

namespace host {
namespace {

using EntryPoint = int (*)(void* instance, std::uint32_t reason, void* reserved);
constexpr std::uint32_t process_detach = 0;
constexpr std::uint32_t process_attach = 1;
// Bitmaps are embedded as whole BMP files; Windows keeps them without the
// 14-byte file header, and so does this loader.
constexpr std::size_t bmp_file_header_size = 14;

// A null name selects by id, any other by exact name. The walk has no bound but the resource_end
// entry, so the module's table must finish with one.
const frame::ResourceEntry* find_resource(const Library& library, frame::ResourceType type, std::int32_t id,
                                          const char* name) {
  const auto* table = static_cast<const frame::ResourceEntry*>(library.symbol("gauge_resources"));
  if (table == nullptr) return nullptr;
  for (const frame::ResourceEntry* entry = table; entry->type != frame::resource_end; ++entry) {
    if (entry->type != type) continue;
    if (name == nullptr ? entry->id == id : (entry->name != nullptr && std::strcmp(entry->name, name) == 0)) {
      return entry;
    }
  }
  return nullptr;
}

std::vector<std::uint8_t> file_bytes(const std::string& path, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::ifstream file(path, std::ios::binary);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
    throw HostError("cannot read the module file " + path);
  }
  return bytes;
}

// How many times each module is open. As the Windows loader does, the entry
// point hears of the first load and of the last unload only.
std::map<void*, int>& open_counts() {
  static std::map<void*, int> counts;
  return counts;
}

}  // namespace

Library::Library(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) throw HostError("no such module file: " + path);
  if (!S_ISREG(info.st_mode)) throw HostError(path + " is not a gauge module: it is no regular file");
  // Comes before dlopen, which already runs the module's static constructors.
  check_elf_module(file_bytes(path, std::size_t(info.st_size)), path);
  // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a later call.
  // RTLD_LOCAL keeps names that modules have in common, such as DllMain, out of the lookups of
  // libraries loaded later.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) throw HostError(path + " is not a gauge module: " + dlerror());
  // For a file that is open already dlopen returns the same handle, so a count of 2 means DllMain
  // has had its attach call.
  if (++open_counts()[handle_] > 1) return;
  if (auto entry = reinterpret_cast<EntryPoint>(symbol("DllMain"))) entry(handle_, process_attach, nullptr);
}

Library::~Library() {
  if (--open_counts()[handle_] == 0) {
    open_counts().erase(handle_);
    if (auto entry = reinterpret_cast<EntryPoint>(symbol("DllMain"))) entry(handle_, process_detach, nullptr);
  }
  // Comes last because it may unmap the code that DllMain has just run. It also balances the one
  // dlopen of this object.
  dlclose(handle_);
}

void* Library::symbol(const char* name) const { return dlsym(handle_, name); }

std::optional<std::span<const std::uint8_t>> Library::bitmap(std::int32_t id) const {
  const frame::ResourceEntry* entry = find_resource(*this, frame::resource_bitmap, id, nullptr);
  // The size test keeps the subtraction below from wrapping: 70 bytes give a span of 56, while 13
  // give nothing.
  if (entry == nullptr || entry->size < bmp_file_header_size) return std::nullopt;
  return std::span(entry->data + bmp_file_header_size, entry->size - bmp_file_header_size);
}

std::optional<std::span<const std::uint8_t>> Library::wave(const char* name) const {
  const frame::ResourceEntry* entry = find_resource(*this, frame::resource_wave, 0, name);
  if (entry == nullptr) return std::nullopt;
  return std::span(entry->data, entry->size);
}

std::string program_folder() {
  char path[PATH_MAX] = {};
  // readlink writes no terminating zero, so the string is built from the returned length.
  // "/opt/sim/host" then yields "/opt/sim/".
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "./";
  std::string folder(path, static_cast<std::size_t>(length));
  return folder.substr(0, folder.rfind('/') + 1);
}

std::string module_file_name(const std::string& module) { return module + ".so"; }

}  // namespace host
