/*
 * Builds six TrueType files into the host's read-only data and hands out a view of one for a face
 * name and weight. Each HOST_FONT use emits a file's bytes between two labels and declares the
 * labels as arrays, whose addresses the File constants keep. embedded_font searches the
 * substitutes, falls back to general, then picks bold or regular. Nothing is copied, so a view
 * stays valid for the whole run, and its start address is steady enough for FreetypeText to key
 * its faces by it.
 */
#include "host/render/embedded_fonts.h"

#include <algorithm>
#include <cctype>

// The build says where Debian installs each package's fonts.
#if !defined(DSEG_FONTS) || !defined(LIBERATION_FONTS)
#error "DSEG_FONTS and LIBERATION_FONTS name the font folders"
#endif

// Two steps are needed: HOST_STRING expands its argument before HOST_TEXT quotes it, while # alone
// would quote the name __USER_LABEL_PREFIX__ instead of its value.
#define HOST_TEXT(x) #x
#define HOST_STRING(x) HOST_TEXT(x)
#if defined(_WIN32)
#define HOST_FONT_SECTION ".section .rdata,\"dr\"\n"
#define HOST_FONT_SECTION_END ".text\n"
#else
// Popping returns the assembler to the section it was in, so that what follows does not land in
// .rodata.
#define HOST_FONT_SECTION ".pushsection .rodata\n"
#define HOST_FONT_SECTION_END ".popsection\n"
#endif
// A file's bytes as read-only data of the host, between symbol and symbol_end.
#define HOST_FONT(symbol, path)                                                                                \
  asm(HOST_FONT_SECTION ".balign 4\n" HOST_STRING(__USER_LABEL_PREFIX__) #symbol                               \
      ":\n.incbin \"" path "\"\n" HOST_STRING(__USER_LABEL_PREFIX__) #symbol "_end:\n" HOST_FONT_SECTION_END); \
  extern "C" const std::uint8_t symbol[], symbol##_end[];

// The folder macro must be a string literal, as the path is joined to its neighbours by literal
// concatenation.
HOST_FONT(host_font_dseg7, DSEG_FONTS "/DSEG7Classic-Regular.ttf")
HOST_FONT(host_font_dseg7_bold, DSEG_FONTS "/DSEG7Classic-Bold.ttf")
HOST_FONT(host_font_mono, LIBERATION_FONTS "/LiberationMono-Regular.ttf")
HOST_FONT(host_font_mono_bold, LIBERATION_FONTS "/LiberationMono-Bold.ttf")
HOST_FONT(host_font_sans, LIBERATION_FONTS "/LiberationSans-Regular.ttf")
HOST_FONT(host_font_sans_bold, LIBERATION_FONTS "/LiberationSans-Bold.ttf")

namespace host::render {
namespace {

struct File {
  const std::uint8_t* begin;
  const std::uint8_t* end;
};

struct Substitute {
  std::string_view face;  // as a gauge names it
  std::string_view family;
  File regular, bold;
};

constexpr File dseg7 = {host_font_dseg7, host_font_dseg7_end},
               dseg7_bold = {host_font_dseg7_bold, host_font_dseg7_bold_end},
               mono = {host_font_mono, host_font_mono_end}, mono_bold = {host_font_mono_bold, host_font_mono_bold_end},
               sans = {host_font_sans, host_font_sans_end}, sans_bold = {host_font_sans_bold, host_font_sans_bold_end};

// Faces that gauges name, with the advance widths or the look kept.
const Substitute substitutes[] = {
    {"Quartz", "DSEG7 Classic", dseg7, dseg7_bold},       // an LCD readout's seven segments
    {"Courier New", "Liberation Mono", mono, mono_bold},  // same advance widths
    {"Arial", "Liberation Sans", sans, sans_bold},        // same advance widths
};
// For any other face.
const Substitute general = {"", "Liberation Sans", sans, sans_bold};

constexpr std::uint32_t bold_from = 600;

// Lengths must agree too, so "arial" finds Arial but "Arial Narrow" goes to general. The casts
// matter because std::tolower is undefined for a negative char.
bool same_face(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

EmbeddedFont embedded_font(std::string_view face, std::uint32_t weight) {
  const auto known = std::ranges::find_if(substitutes, [face](const Substitute& s) { return same_face(s.face, face); });
  const Substitute& chosen = known != std::end(substitutes) ? *known : general;
  const File& file = weight >= bold_from ? chosen.bold : chosen.regular;
  return {chosen.family, std::span(file.begin, file.end)};
}

}  // namespace host::render
