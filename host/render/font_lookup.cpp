#include "host/render/font_lookup.h"

#include <memory>
#include <vector>

#include "host/error.h"

namespace host::render {
namespace {

struct FaceSubstitute {
  const char* face;
  const char* installed;
};

// Faces the gauges name that Linux does not ship, and what stands in.
constexpr FaceSubstitute substitutes[] = {
    {"Quartz", "DSEG7 Classic"},         // the LCD face of the DME readouts
    {"Courier New", "Liberation Mono"},  // same advance widths
};

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

const FcChar8* text(const char* s) { return reinterpret_cast<const FcChar8*>(s); }

// A font can list several family names, so each is compared until fontconfig has no more.
bool is_family(const FcPattern& match, const std::string& family) {
  FcChar8* name = nullptr;
  for (int n = 0; FcPatternGetString(&match, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
    if (FcStrCmpIgnoreCase(name, text(family.c_str())) == 0) return true;
  }
  return false;
}

std::optional<FontFile> file_of(const FcPattern& match) {
  FcChar8* path = nullptr;
  FcChar8* family = nullptr;
  int index = 0;
  if (FcPatternGetString(&match, FC_FILE, 0, &path) != FcResultMatch) return std::nullopt;
  // Only the path is essential: without an index the 0 stands, and without a family the name is
  // left empty.
  FcPatternGetInteger(&match, FC_INDEX, 0, &index);
  FcPatternGetString(&match, FC_FAMILY, 0, &family);
  return FontFile{reinterpret_cast<const char*>(path), index, family != nullptr ? reinterpret_cast<const char*>(family) : ""};
}

}  // namespace

FontConfiguration::FontConfiguration() : config_(FcInitLoadConfigAndFonts()) {
  if (config_ == nullptr) throw HostError("the font configuration could not be loaded");
}

FontConfiguration::~FontConfiguration() { FcConfigDestroy(config_); }

std::optional<FontFile> FontConfiguration::exact_or_closest(const std::string& family, int weight, bool exact) const {
  Pattern wanted(FcPatternCreate());
  FcPatternAddString(wanted.get(), FC_FAMILY, text(family.c_str()));
  // Fontconfig has its own weight scale: 400 becomes 80 and 700 becomes 200.
  FcPatternAddInteger(wanted.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
  // FcFontMatch expects both substitutions to have been made on the pattern.
  FcConfigSubstitute(config_, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result;
  const Pattern match(FcFontMatch(config_, wanted.get(), &result));
  // The matcher offers a near font even when the family is absent, hence the name check. Weight is
  // not checked, so a bold request may yield a regular file.
  if (!match || (exact && !is_family(*match, family))) return std::nullopt;
  return file_of(*match);
}

std::optional<FontFile> FontConfiguration::find(const std::string& face, int weight) const {
  std::vector<std::string> families = {face};
  for (const FaceSubstitute& substitute : substitutes) {
    if (FcStrCmpIgnoreCase(text(substitute.face), text(face.c_str())) == 0) families.emplace_back(substitute.installed);
  }
  for (const std::string& family : families) {
    if (auto file = exact_or_closest(family, weight, true)) return file;
  }
  return exact_or_closest(face, weight, false);
}

}  // namespace host::render
