/*
 * Turns one gauge module into a datasheet folder: observe gathers the sheet, three PNGs are drawn
 * from it, and then the Markdown page is written beside them. A failure throws, so the closing
 * line on out is printed only once the page has been written.
 */
#include "tools/datasheet/write_datasheet.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "host/error.h"
#include "host/render/png_file.h"
#include "tools/datasheet/area_picture.h"
#include "tools/datasheet/observe.h"
#include "tools/datasheet/page.h"
#include "tools/panel_modules.h"

namespace tools::datasheet {

void write_datasheet(const std::string& module, const std::string& folder, std::ostream& out) {
  const std::string path = module_path(module);
  const Sheet sheet = observe(std::filesystem::path(path).stem().string(), path);

  std::error_code failed;
  // A folder that already exists is no error here; failed is set when it cannot be made.
  std::filesystem::create_directories(folder, failed);
  if (failed) throw host::HostError("cannot make the folder " + folder + ": " + failed.message());
  const std::filesystem::path into(folder);
  const PictureFiles files = picture_files(sheet);
  host::render::write_png(sheet.day, (into / files.day).string());
  host::render::write_png(sheet.night, (into / files.night).string());
  host::render::write_png(outlined_areas(sheet.day, sheet.mouse.areas), (into / files.areas).string());

  const std::string page_path = (into / (sheet.module + ".md")).string();
  std::ofstream page_file(page_path, std::ios::binary);
  page_file << page(sheet);
  // Closing flushes what is still buffered, so the check has to come after it to catch a full
  // disk.
  page_file.close();
  if (!page_file) throw host::HostError("cannot write " + page_path);
  out << "wrote " << page_path << " with " << files.day << ", " << files.night << " and " << files.areas << ": "
      << sheet.gauge_name << ", " << sheet.mouse.areas.size() << (sheet.mouse.areas.size() == 1 ? " area" : " areas")
      << " clicked\n";
}

}  // namespace tools::datasheet
