# add_gauge_module(NAME
#   ENTRY on_attach|every_call      which entry point the module has
#   [IMPORT_TABLE2]                 export ImportTable2
#   [ART name]                      the art program's name for its art (default NAME)
#   [OUTPUT_DIRECTORY dir]          where the module goes (default: the gauges folder)
#   SOURCES ...                     the module's code
#   BITMAPS id ...                  its bitmap resources, drawn by the art program
#   SOUNDS name ...)                its WAVE resources
#
# Builds NAME.gau (win32) or NAME.so (native) into the gauges folder, with
# its resources inside: an .rc file on win32, embedded data on native.
function(add_gauge_module name)
  cmake_parse_arguments(PARSE_ARGV 1 GAUGE "IMPORT_TABLE2" "ENTRY;ART;OUTPUT_DIRECTORY" "SOURCES;BITMAPS;SOUNDS")
  if(NOT GAUGE_OUTPUT_DIRECTORY)
    set(GAUGE_OUTPUT_DIRECTORY ${GAUGE_MODULES_DIRECTORY})
  endif()
  if(NOT GAUGE_ART)
    set(GAUGE_ART ${name})
  endif()
  set(art_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_art)
  set(art_files)
  foreach(id IN LISTS GAUGE_BITMAPS)
    list(APPEND art_files ${art_dir}/bitmap_${id}.bmp)
  endforeach()
  foreach(sound IN LISTS GAUGE_SOUNDS)
    list(APPEND art_files ${art_dir}/sound_${sound}.wav)
  endforeach()
  add_custom_command(OUTPUT ${art_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${art_dir}
    COMMAND ${GAUGE_ART_PROGRAM} ${GAUGE_ART} ${art_dir}
    DEPENDS ${GAUGE_ART_DEPENDS}
    COMMENT "Drawing the art of ${name}")

  if(WIN32)
    set(resources ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
    set(lines "")
    foreach(id IN LISTS GAUGE_BITMAPS)
      string(APPEND lines "${id} BITMAP \"${art_dir}/bitmap_${id}.bmp\"\n")
    endforeach()
    foreach(sound IN LISTS GAUGE_SOUNDS)
      string(APPEND lines "${sound} WAVE \"${art_dir}/sound_${sound}.wav\"\n")
    endforeach()
  else()
    set(resources ${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.cpp)
    set(blobs "")
    set(entries "")
    set(n 0)
    foreach(id IN LISTS GAUGE_BITMAPS)
      string(APPEND blobs "GAUGE_RESOURCE(r${n}, \"${art_dir}/bitmap_${id}.bmp\")\n")
      string(APPEND entries "  {frame::resource_bitmap, ${id}, nullptr, r${n}, std::uint32_t(r${n}_end - r${n})},\n")
      math(EXPR n "${n} + 1")
    endforeach()
    foreach(sound IN LISTS GAUGE_SOUNDS)
      string(APPEND blobs "GAUGE_RESOURCE(r${n}, \"${art_dir}/sound_${sound}.wav\")\n")
      string(APPEND entries "  {frame::resource_wave, 0, \"${sound}\", r${n}, std::uint32_t(r${n}_end - r${n})},\n")
      math(EXPR n "${n} + 1")
    endforeach()
    set(lines "// Generated from the resource list of ${name}.\n#include \"frame/embedded_resources.h\"\n\n${blobs}\nextern \"C\" GAUGE_EXPORT const frame::ResourceEntry gauge_resources[] = {\n${entries}  {frame::resource_end, 0, nullptr, nullptr, 0},\n};\n")
  endif()
  file(GENERATE OUTPUT ${resources} CONTENT "${lines}")
  set_source_files_properties(${resources} PROPERTIES OBJECT_DEPENDS "${art_files}" GENERATED ON)

  set(entry ${PROJECT_SOURCE_DIR}/frame/entry_${GAUGE_ENTRY}.cpp)
  set(extra)
  if(GAUGE_IMPORT_TABLE2)
    list(APPEND extra ${PROJECT_SOURCE_DIR}/frame/import_table2.cpp)
  endif()
  add_library(${name} MODULE ${GAUGE_SOURCES} ${entry} ${extra} ${resources})
  add_custom_target(${name}_art DEPENDS ${art_files})
  add_dependencies(${name} ${name}_art)
  target_link_libraries(${name} PRIVATE gauge_frame)
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${GAUGE_OUTPUT_DIRECTORY}
    RUNTIME_OUTPUT_DIRECTORY ${GAUGE_OUTPUT_DIRECTORY}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(WIN32)
    set_target_properties(${name} PROPERTIES SUFFIX ".gau")
    target_link_libraries(${name} PRIVATE winmm kernel32)
  else()
    set_target_properties(${name} PROPERTIES SUFFIX ".so")
    # The module's own references stay its own, whatever else is loaded.
    target_link_options(${name} PRIVATE -Wl,-Bsymbolic)
    # clang leaves the sanitizer runtimes to the program that loads the module.
    if(NOT GAUGES_FUZZ)
      target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
    target_link_libraries(${name} PRIVATE winapi_standin)
  endif()
  set_property(GLOBAL APPEND PROPERTY GAUGE_MODULES ${name})
endfunction()
