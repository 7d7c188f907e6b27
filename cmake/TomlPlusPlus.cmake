# toml++ for the panel and scenario files, one way for every target and both
# builds: header-only, with parse errors returned as results rather than
# thrown, so that no two parts of a program see the library configured
# differently. The win32 build takes Debian's headers, which need nothing of
# the platform's; only toml++'s own folder is put on its include path, not
# the rest of the build machine's headers.
add_library(tomlplusplus INTERFACE)
target_compile_definitions(tomlplusplus INTERFACE TOML_HEADER_ONLY=1 TOML_EXCEPTIONS=0)
find_file(TOMLPLUSPLUS_HEADER toml++/toml.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
get_filename_component(tomlplusplus_folder ${TOMLPLUSPLUS_HEADER} DIRECTORY)
set(tomlplusplus_headers ${CMAKE_BINARY_DIR}/tomlplusplus)
file(MAKE_DIRECTORY ${tomlplusplus_headers})
file(CREATE_LINK ${tomlplusplus_folder} ${tomlplusplus_headers}/toml++ SYMBOLIC)
target_include_directories(tomlplusplus SYSTEM INTERFACE ${tomlplusplus_headers})
