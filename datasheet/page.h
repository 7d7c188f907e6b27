// A datasheet as a Markdown page, with the file names of its pictures.
#pragma once

#include <string>

#include "datasheet/sheet.h"

namespace tools::datasheet {

struct PictureFiles {
  std::string day, night, areas;
};

PictureFiles picture_files(const Sheet& sheet);
std::string page(const ModuleSheet& sheet);

}  // namespace tools::datasheet
