// The art program: draws every bitmap of a module from code and writes it
// as an 8-bit palettised BMP, and its sounds as WAVE files, into a folder.
//   gauge_art MODULE FOLDER
#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "art/gauge_art.h"
#include "art/palette_bmp.h"

namespace {

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    throw std::runtime_error("cannot write " + path);
  }
}

void draw_module(const art::ModuleArt& module, const std::string& folder) {
  for (const art::BitmapArt& bitmap : module.bitmaps) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
    bitmap.draw(cr.get(), bitmap.width, bitmap.height);
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
      throw std::runtime_error("drawing bitmap " + std::to_string(bitmap.id) + " failed: " +
                               cairo_status_to_string(cairo_status(cr.get())));
    }
    art::write_palette_bmp(surface.get(), bitmap.matte, folder + "/bitmap_" + std::to_string(bitmap.id) + ".bmp");
  }
  for (const art::SoundArt& sound : module.sounds) {
    write_file(folder + "/sound_" + sound.name + ".wav", sound.make());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gauge_art MODULE FOLDER\n");
    return 2;
  }
  try {
    for (const art::ModuleArt& module : art::all_modules()) {
      if (std::strcmp(module.module, argv[1]) == 0) {
        draw_module(module, argv[2]);
        return 0;
      }
    }
    std::fprintf(stderr, "gauge_art: no art for a module named %s\n", argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "gauge_art: %s\n", error.what());
  }
  return 1;
}
