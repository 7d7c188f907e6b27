// The art program: draws every bitmap of a module from code and writes it
// as an 8-bit palettised BMP, and its sounds as WAVE files, into a folder,
// with the module's resource list beside them in both forms: resources.rc
// for a Windows module, resources.cpp that embeds them into a Linux one.
//   gauge_art MODULE FOLDER (--help says more)
#include <cairo.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/gauge_art.h"
#include "command_line/command_line.h"
#include "art/palette_bmp.h"

namespace {

// Opens in binary mode, so bytes land exactly as given and an existing file is replaced. The
// unique_ptr closes the file on the throwing path too, and skips fclose when fopen gave null.
void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  // With an element size of 1, fwrite returns a byte count, so a partial write shows as a
  // mismatch.
  if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    throw std::runtime_error("cannot write " + path);
  }
}

void write_text(const std::string& path, const std::string& text) {
  write_file(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The lists name the files by their full paths inside quotes, read by the
// resource compiler and the assembler: a folder that would end the quotes
// is refused rather than written into them.
void check_folder(const std::string& folder) {
  // A backslash would start an escape inside the quotes, so C:\art is refused while C:/art passes.
  if (folder.find_first_of("\"\\\n") != std::string::npos) {
    throw std::runtime_error("the folder name holds a quote, backslash or newline: " + folder);
  }
}

// Both the drawing and the resource lists take their paths from here, so a list can't name a file
// that was written under another name. Folder out and id 7 give out/bitmap_7.bmp.
std::string bitmap_file(const std::string& folder, std::int32_t id) {
  return folder + "/bitmap_" + std::to_string(id) + ".bmp";
}
std::string sound_file(const std::string& folder, const char* name) { return folder + "/sound_" + name + ".wav"; }

// Builds both lists in one pass over the art. The C++ text is gathered in two streams because the
// table entries use labels that the GAUGE_RESOURCE lines must introduce first.
void write_resource_lists(const art::ModuleArt& module, const std::string& folder) {
  std::ostringstream rc, blobs, entries;
  int n = 0;
  // For a first bitmap with id 7 in folder out, this adds GAUGE_RESOURCE(r0, "out/bitmap_7.bmp")
  // and an entry with 7, nullptr, r0 and the size r0_end - r0.
  const auto embed = [&](const std::string& file, const char* type, std::int32_t id, const char* name) {
    blobs << "GAUGE_RESOURCE(r" << n << ", \"" << file << "\")\n";
    entries << "  {frame::" << type << ", " << id << ", " << name << ", r" << n << ", std::uint32_t(r" << n
            << "_end - r" << n << ")},\n";
    // Bitmaps and sounds share this one count, which keeps every label unique.
    ++n;
  };
  for (const art::BitmapArt& bitmap : module.bitmaps) {
    const std::string file = bitmap_file(folder, bitmap.id);
    rc << bitmap.id << " BITMAP \"" << file << "\"\n";
    // The name is pasted in as C++ source, so this becomes a null pointer, while a sound's name
    // needs its own quotes added.
    embed(file, "resource_bitmap", bitmap.id, "nullptr");
  }
  for (const art::SoundArt& sound : module.sounds) {
    const std::string file = sound_file(folder, sound.name);
    const std::string name = std::string("\"") + sound.name + "\"";
    rc << sound.name << " WAVE \"" << file << "\"\n";
    embed(file, "resource_wave", 0, name.c_str());
  }
  std::ostringstream cpp;
  cpp << "// Made by the art program from the art of " << module.module << ".\n"
      << "#include \"frame/embedded_resources.h\"\n\n"
      << blobs.str() << "\nextern \"C\" GAUGE_EXPORT const frame::ResourceEntry gauge_resources[] = {\n"
      << entries.str() << "  {frame::resource_end, 0, nullptr, nullptr, 0},\n};\n";
  write_text(folder + "/resources.rc", rc.str());
  write_text(folder + "/resources.cpp", cpp.str());
}

// The lists come last: if a drawing or a write throws, this run writes no lists.
void draw_module(const art::ModuleArt& module, const std::string& folder) {
  for (const art::BitmapArt& bitmap : module.bitmaps) {
    // A new ARGB32 surface starts fully transparent, so whatever the art leaves undrawn ends up
    // pure black in the BMP.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
    bitmap.draw(cr.get(), bitmap.width, bitmap.height);
    // A cairo error sticks to its context, so this one test covers every drawing call and a
    // surface that could not be created.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
      throw std::runtime_error("drawing bitmap " + std::to_string(bitmap.id) +
                               " failed: " + cairo_status_to_string(cairo_status(cr.get())));
    }
    art::write_palette_bmp(surface.get(), bitmap.matte, bitmap_file(folder, bitmap.id));
  }
  for (const art::SoundArt& sound : module.sounds) {
    write_file(sound_file(folder, sound.name), sound.make());
  }
  write_resource_lists(module, folder);
}

}  // namespace

// Returns 0 when the files are written or help is shown, 2 for refused arguments, 1 when the
// module has no art or the work fails.
int main(int argc, char** argv) {
  CLI::App app;
  bool help = false;
  command_line::set_up(app,
                       "Draws every bitmap of a module from code as an 8-bit palettised BMP, and its sounds as WAVE\n"
                       "files, into FOLDER, with the module's resource lists beside them: resources.rc for a\n"
                       "Windows module, resources.cpp that embeds them into a Linux one.",
                       "gauge_art MODULE FOLDER", help);
  std::string module_name, folder;
  app.add_option("MODULE", module_name, "the module whose art is drawn (rmi_gauge)");
  app.add_option("FOLDER", folder, "where its files are written");
  try {
    const std::vector<std::string> unknown = command_line::parse(app, std::vector<std::string>(argv + 1, argv + argc));
    // Tested before the arguments are judged, so help needs neither MODULE nor FOLDER.
    if (help) {
      std::fputs(command_line::help_text(app).c_str(), stdout);
      return 0;
    }
    if (!unknown.empty()) throw command_line::Refused("unknown argument " + unknown.front());
    if (module_name.empty() || folder.empty()) throw command_line::Refused("name the MODULE and the FOLDER");
  } catch (const command_line::Refused& refused) {
    std::fprintf(stderr, "gauge_art: %s\n(gauge_art --help for the usage)\n", refused.what());
    return 2;
  }
  try {
    for (const art::ModuleArt& module : art::all_modules()) {
      if (module_name == module.module) {
        // Checked before drawing, so a refused folder gets no files at all.
        check_folder(folder);
        draw_module(module, folder);
        return 0;
      }
    }
    std::fprintf(stderr, "gauge_art: no art for a module named %s\n", module_name.c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "gauge_art: %s\n", error.what());
  }
  // Reached both when no module matched and after a caught exception.
  return 1;
}
