/*
 * Turns one module into a folder with a Markdown page and three pictures per gauge. The module is
 * observed before the folder is made, then come the pictures, the page and a summary line on out.
 * An exception part way leaves the files already written in place.
 */
#include "datasheet/write_datasheet.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "host/error.h"
#include "host/render/png_file.h"
#include "datasheet/area_picture.h"
#include "datasheet/observe.h"
#include "datasheet/page.h"
#include "panel_plan/panel_modules.h"

namespace tools::datasheet {

void write_datasheet(const std::string& module, const std::string& folder, std::ostream& out) {
  const std::string path = module_path(module);
  const ModuleSheet sheet = observe(std::filesystem::path(path).stem().string(), path);

  std::error_code failed;
  // A folder that already exists sets no error, so a datasheet can be written over an older one.
  std::filesystem::create_directories(folder, failed);
  if (failed) throw host::HostError("cannot make the folder " + folder + ": " + failed.message());
  const std::filesystem::path into(folder);
  std::size_t areas = 0;
  for (const Sheet& gauge : sheet.gauges) {
    const PictureFiles files = picture_files(gauge);
    host::render::write_png(gauge.day, (into / files.day).string());
    host::render::write_png(gauge.night, (into / files.night).string());
    host::render::write_png(outlined_areas(gauge.day, gauge.mouse.areas), (into / files.areas).string());
    areas += gauge.mouse.areas.size();
  }

  const std::string page_path = (into / (sheet.module + ".md")).generic_string();
  std::ofstream page_file(page_path, std::ios::binary);
  page_file << page(sheet);
  page_file.close();
  // Closing flushes the buffer, so a full disk may show only now; this one test covers opening,
  // writing and closing.
  if (!page_file) throw host::HostError("cannot write " + page_path);
  out << "wrote " << page_path << " with " << 3 * sheet.gauges.size() << " pictures: ";
  for (const Sheet& gauge : sheet.gauges) out << gauge.gauge_name << ", ";
  out << areas << (areas == 1 ? " area" : " areas") << " clicked\n";
}

}  // namespace tools::datasheet
