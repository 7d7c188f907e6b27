#include "live/saved_panel.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include <toml++/toml.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace live {
namespace {

// What reaches the disk before the rename: a crash after it must not leave
// the new name on a file whose bytes never got there.
bool flushed_to_disk(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
#ifdef _WIN32
  return _commit(_fileno(file)) == 0;
#else
  return fsync(fileno(file)) == 0;
#endif
}

// The file stays as it was, and no temporary file is left beside it.
[[noreturn]] void refuse_save(const std::string& path, const std::string& temporary, const std::string& what,
                              const std::string& reason) {
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
  throw std::runtime_error("cannot save the panel to " + path + ": " + what + ": " + reason);
}

}  // namespace

std::string panel_file_text(const tools::PanelPlan& plan) {
  toml::table root;
  root.insert("panel", toml::table{{"width", plan.width}, {"height", plan.height}});
  toml::array gauges;
  for (const tools::PlannedGauge& gauge : plan.gauges) {
    gauges.push_back(toml::table{{"module", gauge.module},
                                 {"name", gauge.name},
                                 {"x", gauge.box.x},
                                 {"y", gauge.box.y},
                                 {"width", gauge.box.width},
                                 {"height", gauge.box.height}});
  }
  root.insert("gauge", std::move(gauges));
  if (plan.flightgear) {
    root.insert("flightgear", toml::table{{"address", plan.flightgear->address + ":" +
                                                          std::to_string(plan.flightgear->port)},
                                          {"http_port", plan.flightgear->http_port}});
  }
  // Every string as a basic string, escaped: toml++ 3.3.0 writes one that
  // holds three apostrophes in a row as a literal string, which ends there.
  constexpr toml::format_flags flags = toml::toml_formatter::default_flags &
                                       ~toml::format_flags::allow_literal_strings &
                                       ~toml::format_flags::allow_multi_line_strings;
  std::ostringstream text;
  text << "# A panel saved by gauge_bench\n\n" << toml::toml_formatter(root, flags) << "\n";
  return text.str();
}

void write_panel_file(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".saving";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) refuse_save(path, temporary, "cannot write " + temporary, std::strerror(errno));
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && flushed_to_disk(file);
  if (std::fclose(file) != 0 || !written) refuse_save(path, temporary, "cannot write " + temporary, std::strerror(errno));
  std::error_code renamed;
  std::filesystem::rename(temporary, path, renamed);
  if (renamed) refuse_save(path, temporary, "cannot rename " + temporary + " over it", renamed.message());
}

}  // namespace live
