// The operating system's side of loading a gauge module: open the library,
// run its entry point as the Windows loader does, find its exports and the
// resources inside it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace host {

class Library {
 public:
  // Throws HostError with the system's reason when the file cannot be loaded.
  explicit Library(const std::string& path);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // The module handle: what the entry point and install routine receive.
  void* handle() const { return handle_; }
  void* symbol(const char* name) const;

  // A bitmap resource as Windows keeps it (a DIB: info header, palette,
  // pixels), or nothing when the module has no bitmap with that id.
  std::optional<std::span<const std::uint8_t>> bitmap(std::int32_t id) const;
  // A WAVE resource by name.
  std::optional<std::span<const std::uint8_t>> wave(const char* name) const;

 private:
  void* handle_ = nullptr;
};

// The folder of the running program, with a trailing separator.
std::string program_folder();

// The file name of a built module: NAME.gau on Windows, NAME.so on Linux.
std::string module_file_name(const std::string& module);

}  // namespace host
