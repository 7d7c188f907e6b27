// Finding the installed font for the face a string element names.
#pragma once

#include <fontconfig/fontconfig.h>

#include <optional>
#include <string>

namespace host::render {

struct FontFile {
  std::string path;
  int index = 0;       // of the face within the file
  std::string family;  // as installed
};

// The system's font configuration and installed fonts, held for as long as
// text is drawn.
class FontConfiguration {
 public:
  FontConfiguration();
  ~FontConfiguration();
  FontConfiguration(const FontConfiguration&) = delete;
  FontConfiguration& operator=(const FontConfiguration&) = delete;

  // The face itself when it is installed; else the installed face the host
  // puts in its place (a seven-segment face for an LCD face, a metrically
  // compatible one for a Windows core face); else the closest match the
  // configuration offers. Nothing only when no font at all is installed.
  // Weight as in the element: 400 regular, 700 bold.
  std::optional<FontFile> find(const std::string& face, int weight) const;

 private:
  std::optional<FontFile> exact_or_closest(const std::string& family, int weight, bool exact) const;

  FcConfig* config_;
};

}  // namespace host::render
