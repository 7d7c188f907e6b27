// The copyright notices and licences of what the tools hold, compiled in
// from licenses/ and host/render/fonts/ by the build (embed_notices.cmake).
#pragma once

#include <string_view>
#include <vector>

namespace tools {

struct NoticeFile {
  std::string_view name;  // its file name, "FreeType.txt"
  std::string_view text;
};

const std::vector<NoticeFile>& notice_files();

}  // namespace tools
