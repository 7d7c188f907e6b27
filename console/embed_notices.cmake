# Writes the notice files into a C++ source as string literals. Run by the
# build: cmake -DFILES=a|b|c -DOUTPUT=... -P embed_notices.cmake
string(REPLACE "|" ";" FILES "${FILES}")
set(entries "")
foreach(path IN LISTS FILES)
  get_filename_component(name ${path} NAME)
  file(READ ${path} text)
  if(text MATCHES "\\)notice\"")
    message(FATAL_ERROR "${path} holds the literal's closing mark")
  endif()
  string(APPEND entries "    {\"${name}\", R\"notice(${text})notice\"},\n")
endforeach()
file(WRITE ${OUTPUT}.new
"// Written by the build from the notice files.
#include \"console/notices.h\"

const std::vector<tools::NoticeFile>& tools::notice_files() {
  static const std::vector<NoticeFile> files = {
${entries}  };
  return files;
}
")
# Unchanged notices leave the source untouched, so nothing rebuilds.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
