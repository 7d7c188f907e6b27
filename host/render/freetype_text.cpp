// Text drawn with FreeType in the host's own font for the element's font
// face. Windows sizes text by the font the gauge asks for;
// these records carry no size, so the host picks the largest size at which
// one line fits the box height and the element's maximum string length of
// digits fits its width, and keeps it whatever the text, so readouts do not
// change size as they change value.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/error.h"
#include "host/render/embedded_fonts.h"
#include "host/render/glyph_row.h"
#include "host/render/paint.h"
#include "host/render/text.h"

namespace host::render {
namespace {

// The format word's bits, as Windows' text drawing reads them.
constexpr std::uint32_t centred = 0x1, right_aligned = 0x2, vertically_centred = 0x4, bottom_aligned = 0x8,
                        single_line = 0x20;
constexpr int largest_size = 512;

struct Face {
  FT_Face face = nullptr;
  double ascender, descender;  // font units, from the baseline up
  double digit_advance;        // font units
  double units_per_em;
};

struct GlyphKey {
  const Face* face;
  int size;
  std::uint32_t code;
  auto operator<=>(const GlyphKey&) const = default;
};

struct Glyph {
  int left = 0, top = 0, width = 0, rows = 0;
  double advance = 0;  // pixels
  std::vector<std::uint8_t> coverage;
};

// A string as it was last laid: everything its glyphs' pixels depend on,
// and the glyphs.
struct KeptString {
  static constexpr std::size_t layout_bytes =
      offsetof(frame::StringElement, host_words) - offsetof(frame::StringElement, word);
  std::array<std::byte, layout_bytes> layout{};
  std::int32_t x = 0, y = 0;
  int picture_width = -1, picture_height = -1;
  Brightness brightness = as_drawn;
  std::string text;
  Word ink = 0;
  GlyphRow glyphs;

  bool holds(const Image& picture, const frame::StringElement& element, std::string_view now_text,
             Brightness now_brightness) const {
    return picture_width == picture.width && picture_height == picture.height && brightness == now_brightness &&
           x == element.header.position_x && y == element.header.position_y && text == now_text &&
           std::memcmp(layout.data(), &element.word, layout.size()) == 0;
  }
};

// Strings kept at most: more than any panel shows, few enough that gauges
// loaded and unloaded at new addresses cannot grow them without bound.
constexpr std::size_t strings_kept = 256;

class FreetypeText final : public TextPainter {
 public:
  FreetypeText() {
    if (FT_Init_FreeType(&library_) != 0) throw HostError("FreeType could not start");
  }
  ~FreetypeText() override {
    for (auto& [name, face] : faces_) {
      if (face) FT_Done_Face(face->face);
    }
    FT_Done_FreeType(library_);
  }
  FreetypeText(const FreetypeText&) = delete;
  FreetypeText& operator=(const FreetypeText&) = delete;

  void paint(Image& picture, const frame::StringElement& element, std::string_view text, Brightness brightness,
             const PixelBox& clip) override;

 private:
  const Face* face_for(const frame::StringElement& element);
  const Glyph& glyph(const Face& face, int size, std::uint32_t code);
  const Shades& shades(Word ink);
  // Lays the string's glyphs out anew.
  void lay_out(const Image& picture, const frame::StringElement& element, std::string_view text,
               Brightness brightness, KeptString& kept);

  FT_Library library_ = nullptr;
  // By the font file; null where FreeType cannot open it.
  std::map<const std::uint8_t*, std::unique_ptr<Face>> faces_;
  std::map<GlyphKey, Glyph> glyphs_;
  // The shades of the last ink asked for: readouts share their ink.
  Shades shades_{};
  std::map<const frame::StringElement*, KeptString> strings_;
};

const Face* FreetypeText::face_for(const frame::StringElement& element) {
  const std::string_view name(element.font_face, strnlen(element.font_face, sizeof element.font_face));
  const EmbeddedFont font = embedded_font(name, element.font_weight);
  const auto known = faces_.find(font.file.data());
  if (known != faces_.end()) return known->second.get();

  std::unique_ptr<Face>& loaded = faces_[font.file.data()];
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library_, font.file.data(), FT_Long(font.file.size()), 0, &face) != 0) return nullptr;
  loaded = std::make_unique<Face>();
  loaded->face = face;
  loaded->units_per_em = face->units_per_EM > 0 ? face->units_per_EM : 1000;
  loaded->ascender = face->ascender;
  loaded->descender = face->descender;
  if (loaded->ascender - loaded->descender <= 0) {
    loaded->ascender = loaded->units_per_em * 0.8;
    loaded->descender = -loaded->units_per_em * 0.2;
  }
  loaded->digit_advance = FT_Load_Char(face, '0', FT_LOAD_NO_SCALE) == 0 && face->glyph->advance.x > 0
                              ? double(face->glyph->advance.x)
                              : loaded->units_per_em / 2;
  return loaded.get();
}

const Glyph& FreetypeText::glyph(const Face& face, int size, std::uint32_t code) {
  const GlyphKey key{&face, size, code};
  const auto known = glyphs_.find(key);
  if (known != glyphs_.end()) return known->second;
  Glyph& made = glyphs_[key];
  if (FT_Set_Pixel_Sizes(face.face, 0, FT_UInt(size)) != 0 || FT_Load_Char(face.face, code, FT_LOAD_RENDER) != 0) {
    return made;
  }
  const FT_GlyphSlot slot = face.face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  made.left = slot->bitmap_left;
  made.top = slot->bitmap_top;
  made.width = int(bitmap.width);
  made.rows = int(bitmap.rows);
  made.advance = double(slot->advance.x) / 64;
  made.coverage.resize(std::size_t(made.width) * std::size_t(made.rows));
  for (int y = 0; y < made.rows; ++y) {
    const unsigned char* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
    for (int x = 0; x < made.width; ++x) {
      const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
      made.coverage[std::size_t(y) * std::size_t(made.width) + std::size_t(x)] =
          mono ? std::uint8_t(((row[x / 8] >> (7 - x % 8)) & 1) * 255) : row[x];
    }
  }
  return made;
}

const Shades& FreetypeText::shades(Word ink) {
  // An ink is opaque, so a table never made has no ink at full coverage.
  if (shades_[255] != ink) {
    for (Word cover = 0; cover < 256; ++cover) shades_[cover] = covered(ink, cover);
  }
  return shades_;
}

void FreetypeText::paint(Image& picture, const frame::StringElement& element, std::string_view text,
                         Brightness brightness, const PixelBox& clip) {
  if (strings_.size() >= strings_kept && !strings_.contains(&element)) strings_.clear();
  KeptString& kept = strings_[&element];
  if (!kept.holds(picture, element, text, brightness)) {
    lay_out(picture, element, text, brightness, kept);
    std::memcpy(kept.layout.data(), &element.word, kept.layout.size());
    kept.x = element.header.position_x;
    kept.y = element.header.position_y;
    kept.picture_width = picture.width;
    kept.picture_height = picture.height;
    kept.brightness = brightness;
    kept.text.assign(text);
  }
  if (!kept.glyphs.empty()) kept.glyphs.paint(picture, shades(kept.ink), clip);
}

void FreetypeText::lay_out(const Image& picture, const frame::StringElement& element, std::string_view text,
                           Brightness brightness, KeptString& kept) {
  kept.glyphs.clear();
  const Face* face = face_for(element);
  if (face == nullptr || text.empty() || element.box_width == 0 || element.box_height == 0) return;
  const double box_width = element.box_width, box_height = element.box_height;

  const double line_units = face->ascender - face->descender;
  double size = box_height * face->units_per_em / line_units;
  if (element.max_string_length > 0) {
    size = std::min(size, box_width * face->units_per_em / (element.max_string_length * face->digit_advance));
  }
  const int pixels = int(std::clamp(std::floor(size), 1.0, double(largest_size)));
  const double ascent = face->ascender * pixels / face->units_per_em;
  const double line = line_units * pixels / face->units_per_em;

  std::vector<const Glyph*> glyphs;
  double advance = 0;
  for (char c : text) {
    glyphs.push_back(&glyph(*face, pixels, static_cast<unsigned char>(c)));
    advance += glyphs.back()->advance;
  }

  const std::uint32_t format = element.text_format;
  const double left = element.header.position_x, top = element.header.position_y;
  double pen = left;
  if (format & centred) {
    pen = left + (box_width - advance) / 2;
  } else if (format & right_aligned) {
    pen = left + box_width - advance;
  }
  double baseline = top + ascent;
  if ((format & single_line) && (format & vertically_centred)) {
    baseline = top + (box_height - line) / 2 + ascent;
  } else if ((format & single_line) && (format & bottom_aligned)) {
    baseline = top + box_height - line + ascent;
  }

  const std::uint32_t bgr = element.colours[0];
  // 0x00BBGGRR is a pixel word's byte order already.
  const Word ink = dimmed((bgr & 0x00FFFFFF) | 0xFF000000, brightness);
  const PixelBox box =
      clipped_box(element.header.position_x, element.header.position_y, element.box_width, element.box_height, picture);
  if (box.empty()) return;
  kept.ink = ink;
  // Glyph origins fall on whole pixels; clipping to the box in doubles
  // first keeps any box or text, however far off, to pixels of the picture.
  const double base_y = std::round(baseline);
  for (const Glyph* glyph : glyphs) {
    const double origin_x = std::round(pen) + glyph->left, origin_y = base_y - glyph->top;
    pen += glyph->advance;
    const double left_column = std::clamp(box.left - origin_x, 0.0, double(glyph->width));
    const double right_column = std::clamp(box.right - origin_x, 0.0, double(glyph->width));
    const double top_row = std::clamp(box.top - origin_y, 0.0, double(glyph->rows));
    const double bottom_row = std::clamp(box.bottom - origin_y, 0.0, double(glyph->rows));
    if (left_column >= right_column || top_row >= bottom_row) continue;
    // What is left of the glyph lies on the picture.
    const int first = int(left_column), top_line = int(top_row);
    const std::size_t width = std::size_t(glyph->width);
    kept.glyphs.add(int(origin_x) + first, int(origin_y + top_row),
                    glyph->coverage.data() + std::size_t(top_line) * width + std::size_t(first),
                    int(right_column) - first, int(bottom_row) - top_line, width);
  }
}

}  // namespace

std::unique_ptr<TextPainter> system_text_painter() { return std::make_unique<FreetypeText>(); }

}  // namespace host::render
