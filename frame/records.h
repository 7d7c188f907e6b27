// The records that a gauge module hands to the panel host: element tree,
// failure lists, mouse areas, variable bindings, GaugeHeader and the exported
// module records. The host reads them and writes its own words into them, so
// they are laid out exactly as the host expects: declaration order, 4-byte
// packing, 32-bit pointers on win32. Every stated offset and size is checked
// below whenever pointers are 4 bytes wide.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/platform.h"

namespace frame {

// Declared ahead because the callback types and ElementHeader name them before their definitions.
struct ModuleVar;
struct GaugeHeader;
struct ElementHeader;

using ValueCallback = double(GAUGE_CALL*)(ModuleVar* source);
using StringCallback = double(GAUGE_CALL*)(double value);
using MouseHandler = std::int32_t(GAUGE_CALL*)(std::uint32_t arg1, std::uint32_t arg2);
using ModuleRoutine = void(GAUGE_CALL*)();
using QueryRoutine = void(GAUGE_CALL*)();
using InstallRoutine = void(GAUGE_CALL*)(void* resource_handle);
using InitializeRoutine = void(GAUGE_CALL*)();
using UpdateRoutine = void(GAUGE_CALL*)();
using GenerateRoutine = void(GAUGE_CALL*)(std::uint32_t phase);
using DrawRoutine = void(GAUGE_CALL*)();
using KillRoutine = void(GAUGE_CALL*)();

#pragma pack(push, 4)

// Host variable binding. The host writes pointer, type and the two values.
struct ModuleVar {
  std::uint32_t token;
  // For a variable bound by name, bind copies the record's address from here unless it is null.
  void* pointer;
  std::uint32_t type;
  // Packing puts this double at offset 12, right behind three 4-byte words; 8-byte alignment would
  // move it to 16 and break the 28-byte size.
  double value;
  double previous_value;
};

// The numbers are written out because the sequence has a gap at 3; a new kind needs its own
// explicit value.
enum ElementKind : std::uint32_t {
  kind_static_image = 0,
  kind_needle = 1,
  kind_string = 2,
  kind_icon = 4,
  kind_moving_image = 5,
  kind_sprite = 6,
};

// Draw-flag bits.
constexpr std::uint32_t draw_lit = 0x4;
// An inverted sense: show sets this bit to hide an element and clears it to make it visible.
constexpr std::uint32_t draw_hidden = 0x40000000;
// The shared routines clear this on the root element to have the gauge drawn anew.
constexpr std::uint32_t draw_drawn = 0x80000000;

// Reached through ElementHeader's failures pointer, which carries no count beside it.
struct FailureRecord {
  std::uint32_t key;
  std::uint32_t action;
  std::uint32_t reserved;
};

// First member of every element record below, so a pointer to the header is also a pointer to the
// whole element; install relies on this when it casts the root. Its 15 words take 60 bytes, so an
// element's own fields start at offset 60.
struct ElementHeader {
  std::uint32_t kind;
  std::int32_t bitmap_id;
  std::int32_t position_x, position_y;
  std::int32_t previous_x, previous_y;
  std::int32_t offset_x, offset_y;
  GaugeHeader* gauge;
  ElementHeader* previous;
  // Points to an array of element pointers, not to the elements themselves, and no count is stored
  // with it.
  ElementHeader** children;
  FailureRecord* failures;
  // Changed while the gauge runs, by the lighting and redraw steps, so elements must lie in
  // writable memory.
  std::uint32_t draw_flags;
  std::uint32_t special_instrumentation;
  std::uint32_t reserved;
};

// The loaded image the host attaches to a StaticImage: its second and third
// words are the pixel size.
struct PixelSize {
  std::uint32_t width;
  std::uint32_t height;
};
// The size follows one host word at offset 4, and install passes the address of that member on to
// the mouse list.
struct ImageRecord {
  std::uint32_t host_word;
  PixelSize size;
};

// A gauge's root has to be one of these, because install reads image through a cast of the root
// pointer. The image may still be null after the tree is installed, and install then passes a null
// size.
struct StaticImage {
  ElementHeader header;
  ImageRecord* image;
  std::uint32_t host_words[4];
};

// The 28-byte source at 60 puts callback at 88; three nonlinearity words then bring point_x to
// 104. The host's own words begin at 124.
struct Needle {
  ElementHeader header;
  ModuleVar source;
  ValueCallback callback;
  std::uint32_t nonlinearity[3];
  std::int32_t point_x, point_y;
  std::uint32_t words[2];
  std::uint32_t extra_word;
  std::uint32_t host_words[25];
};

// Room for three values in parallel arrays: sources fill 60 to 144, saved_values 144 to 168 and
// callbacks 168 to 180. Changing one array's length moves everything after it.
struct StringElement {
  ElementHeader header;
  ModuleVar sources[3];
  double saved_values[3];
  ValueCallback callbacks[3];
  StringCallback string_callback;
  char* text_buffer;
  std::uint32_t word;
  std::uint32_t box_width, box_height;
  std::uint32_t words[2];
  std::uint32_t colours[3];
  std::uint32_t seven_words[7];
  // Held inside the record, so a string literal fits only up to 31 characters plus its terminating
  // zero.
  char font_face[32];
  std::uint32_t font_weight;
  std::uint32_t character_set;
  std::uint32_t text_format;
  std::uint32_t max_string_length;
  std::uint32_t host_words[4];
};

// Source, callback and five words take 28 + 4 + 20 bytes after the header, which puts frame_count
// at 112.
struct Icon {
  ElementHeader header;
  ModuleVar source;
  ValueCallback callback;
  std::uint32_t words[5];
  std::uint32_t frame_count;
  std::uint32_t host_words[4];
};

// Two axis groups of the same shape, 28 + 4 + 16 + 4 = 52 bytes each: horizontal from 60 to 112,
// vertical from 112 to 164.
struct MovingImage {
  ElementHeader header;
  ModuleVar horizontal_source;
  ValueCallback horizontal_callback;
  double horizontal_bounds[2];
  std::uint32_t horizontal_word;
  ModuleVar vertical_source;
  ValueCallback vertical_callback;
  double vertical_bounds[2];
  std::uint32_t vertical_word;
  std::uint32_t host_words[20];
};

// Takes 28 + 4 + 8 = 40 bytes, so the three axes of a Sprite start at 60, 100 and 140.
struct SpriteAxis {
  ModuleVar source;
  ValueCallback callback;
  double scale;
};

struct Sprite {
  ElementHeader header;
  SpriteAxis x, y, rotation;
  float texture_scale_x, texture_scale_y;
  std::int32_t integers[2];
  std::uint32_t host_words[30];
};

// Kinds start at 1, so a zero-filled record is none of them. Mouse lists are passed to the host as
// a bare pointer, without a length.
enum MouseRectKind : std::uint32_t {
  mouse_parent = 1,
  mouse_child = 2,
  mouse_end = 3,
};

// Eleven words, so neighbouring areas in a list lie 44 bytes apart on a 32-bit build.
struct MouseRect {
  std::uint32_t kind;
  std::int32_t x, y, width, height;
  std::int32_t cursor;
  std::uint32_t help_id;
  std::uint32_t button_flags;
  std::uint32_t key_event;
  MouseHandler handler;
  std::uint32_t data;
};

struct GaugeHeader {
  std::uint32_t version;
  const char* name;
  // The address of a variable that holds the root, not the root itself; header_of points it at
  // element_list.
  ElementHeader** element_list;
  // The seven routine pointers lie in a row from offset 12 to 36. Their order is part of the
  // layout, including those between the two checked offsets.
  QueryRoutine query_routine;
  InstallRoutine install_routine;
  InitializeRoutine initialize_routine;
  UpdateRoutine update_routine;
  GenerateRoutine generate_routine;
  DrawRoutine draw_routine;
  KillRoutine kill_routine;
  std::uint32_t reserved;
  std::uint32_t default_width;
  std::uint32_t host_words[10];
};

struct ModuleLinkage {
  std::uint32_t module_id;
  ModuleRoutine module_init;
  ModuleRoutine module_deinit;
  std::uint32_t reserved[3];
  // Linkage fills this with its one gauge and a null; a longer list would change the checked
  // record size.
  GaugeHeader* gauges[2];
};

// Only pointers to it are needed here, so the full table can stay in frame/services.h.
struct PanelServices;

struct ImportEntry {
  std::uint32_t id;
  PanelServices* services;
};
struct ModuleImportTable {
  ImportEntry entries[2];
};

struct ModuleImportTable2 {
  std::uint32_t words[4];
};

#pragma pack(pop)

constexpr std::uint32_t gauge_header_version = 610;
constexpr std::uint32_t linkage_module_id = 0x13;
constexpr std::uint32_t panel_services_id = 0x0F;

#if defined(__SIZEOF_POINTER__) && __SIZEOF_POINTER__ == 4
// A field that shifts a later checked one stops a 32-bit build here. With 8-byte pointers the
// offsets differ, so the checks are left out.
static_assert(sizeof(ModuleVar) == 28);
static_assert(offsetof(ModuleVar, value) == 12);
static_assert(sizeof(ElementHeader) == 15 * 4);
static_assert(offsetof(ElementHeader, gauge) == 32);
static_assert(offsetof(ElementHeader, children) == 40);
static_assert(offsetof(ElementHeader, draw_flags) == 48);
static_assert(sizeof(FailureRecord) == 12);
static_assert(sizeof(StaticImage) == 60 + 5 * 4);
static_assert(offsetof(ImageRecord, size) == 4);
static_assert(offsetof(Needle, source) == 60);
static_assert(offsetof(Needle, callback) == 88);
static_assert(offsetof(Needle, point_x) == 104);
static_assert(offsetof(Needle, extra_word) == 120);
static_assert(sizeof(Needle) == 124 + 25 * 4);
static_assert(offsetof(StringElement, saved_values) == 144);
static_assert(offsetof(StringElement, callbacks) == 168);
static_assert(offsetof(StringElement, string_callback) == 180);
static_assert(offsetof(StringElement, text_buffer) == 184);
static_assert(offsetof(StringElement, box_width) == 192);
static_assert(offsetof(StringElement, colours) == 208);
static_assert(offsetof(StringElement, font_face) == 248);
static_assert(offsetof(StringElement, font_weight) == 280);
static_assert(offsetof(StringElement, text_format) == 288);
static_assert(offsetof(StringElement, max_string_length) == 292);
static_assert(sizeof(StringElement) == 312);
static_assert(offsetof(Icon, frame_count) == 112);
static_assert(sizeof(Icon) == 132);
static_assert(offsetof(MovingImage, horizontal_bounds) == 92);
static_assert(offsetof(MovingImage, vertical_source) == 112);
static_assert(offsetof(MovingImage, vertical_callback) == 140);
static_assert(offsetof(MovingImage, vertical_bounds) == 144);
static_assert(sizeof(MovingImage) == 164 + 20 * 4);
static_assert(sizeof(SpriteAxis) == 40);
static_assert(offsetof(Sprite, rotation) == 140);
static_assert(offsetof(Sprite, texture_scale_x) == 180);
static_assert(offsetof(Sprite, integers) == 188);
static_assert(sizeof(Sprite) == 196 + 30 * 4);
static_assert(sizeof(MouseRect) == 11 * 4);
static_assert(offsetof(MouseRect, key_event) == 32);
static_assert(offsetof(MouseRect, handler) == 36);
static_assert(sizeof(GaugeHeader) == 22 * 4);
static_assert(offsetof(GaugeHeader, query_routine) == 12);
static_assert(offsetof(GaugeHeader, kill_routine) == 36);
static_assert(offsetof(GaugeHeader, default_width) == 44);
static_assert(sizeof(ModuleLinkage) == 8 * 4);
static_assert(offsetof(ModuleLinkage, gauges) == 24);
static_assert(sizeof(ModuleImportTable) == 16);
static_assert(sizeof(ModuleImportTable2) == 16);
#endif

}  // namespace frame
