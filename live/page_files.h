// The live panel's page: plain HTML, CSS and JavaScript from live/page/,
// compiled into the program.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace live {

struct PageFile {
  const char* name;          // "bench.js"
  const char* content_type;  // "text/javascript; charset=utf-8"
  std::span<const unsigned char> bytes;
};

const std::vector<PageFile>& page_files();

}  // namespace live
