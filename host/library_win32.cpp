#include <cstdint>
#include <string>

#include "host/error.h"
#include "host/library.h"

// The few Windows calls the loader needs.
extern "C" {
__declspec(dllimport) void* __stdcall LoadLibraryA(const char* path);
__declspec(dllimport) int __stdcall FreeLibrary(void* module);
__declspec(dllimport) void* __stdcall GetProcAddress(void* module, const char* name);
__declspec(dllimport) void* __stdcall FindResourceA(void* module, const char* name, const char* type);
__declspec(dllimport) void* __stdcall LoadResource(void* module, void* resource);
__declspec(dllimport) void* __stdcall LockResource(void* loaded);
__declspec(dllimport) std::uint32_t __stdcall SizeofResource(void* module, void* resource);
__declspec(dllimport) std::uint32_t __stdcall GetLastError();
__declspec(dllimport) std::uint32_t __stdcall GetFileAttributesA(const char* path);
__declspec(dllimport) std::uint32_t __stdcall GetModuleFileNameA(void* module, char* path, std::uint32_t size);
__declspec(dllimport) std::uint32_t __stdcall FormatMessageA(std::uint32_t flags, const void* source, std::uint32_t id,
                                                             std::uint32_t language, char* buffer, std::uint32_t size,
                                                             void* arguments);
}

namespace host {
namespace {

constexpr std::uint32_t invalid_file_attributes = 0xFFFFFFFF;
const char* const bitmap_type = reinterpret_cast<const char*>(2);

const char* integer_resource(std::int32_t id) {
  return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(static_cast<std::uint16_t>(id)));
}

std::optional<std::span<const std::uint8_t>> find(void* module, const char* name, const char* type) {
  void* resource = FindResourceA(module, name, type);
  if (resource == nullptr) return std::nullopt;
  void* loaded = LoadResource(module, resource);
  if (loaded == nullptr) return std::nullopt;
  const auto* data = static_cast<const std::uint8_t*>(LockResource(loaded));
  return std::span(data, SizeofResource(module, resource));
}

// Why the loader refused a file, in words: the common cases as a panel
// builder meets them, else the system's own message.
std::string load_failure(std::uint32_t error) {
  constexpr std::uint32_t bad_exe_format = 193, module_not_found = 126, dll_init_failed = 1114;
  switch (error) {
    case bad_exe_format:
      return "it is no 32-bit Windows library (a .gau is one: a DLL built for 32-bit Windows)";
    case module_not_found:
      return "a library it needs is missing (a .gau may need no library but Windows' own)";
    case dll_init_failed:
      return "its entry point refused to load it";
    default:
      break;
  }
  constexpr std::uint32_t from_system = 0x1000, no_inserts = 0x200;
  char text[512] = {};
  std::uint32_t length = FormatMessageA(from_system | no_inserts, nullptr, error, 0, text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == '.')) --length;
  const std::string reason(text, length);
  return "the Windows loader refused it (error " + std::to_string(error) + (reason.empty() ? "" : ": " + reason) + ")";
}

// The platform's sound service plays a gauge's sound on a thread of its own,
// which can still be winding down when the gauge's module goes. The host
// holds the service for as long as it runs, as a simulator does, so that
// unloading the last module that used it never unloads code that thread runs.
void keep_sound_service_loaded() {
  static void* const sound_service = LoadLibraryA("winmm.dll");
  (void)sound_service;
}

}  // namespace

Library::Library(const std::string& path) {
  keep_sound_service_loaded();
  if (GetFileAttributesA(path.c_str()) == invalid_file_attributes) throw HostError("no such module file: " + path);
  // The Windows loader runs the entry point itself.
  handle_ = LoadLibraryA(path.c_str());
  if (handle_ == nullptr) throw HostError(path + " is not a gauge module: " + load_failure(GetLastError()));
}

// The panel runs a started gauge's kill routine before its module goes, so
// a gauge stops its own sounds.
Library::~Library() { FreeLibrary(handle_); }

void* Library::symbol(const char* name) const { return reinterpret_cast<void*>(GetProcAddress(handle_, name)); }

std::optional<std::span<const std::uint8_t>> Library::bitmap(std::int32_t id) const {
  if (id < 0 || id > 0xFFFF) return std::nullopt;
  return find(handle_, integer_resource(id), bitmap_type);
}

std::optional<std::span<const std::uint8_t>> Library::wave(const char* name) const {
  return find(handle_, name, "WAVE");
}

std::string program_folder() {
  char path[1024] = {};
  const std::uint32_t length = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder(path, length);
  const auto slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".\\") : folder.substr(0, slash + 1);
}

std::string module_file_name(const std::string& module) { return module + ".gau"; }

}  // namespace host
