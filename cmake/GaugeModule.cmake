# add_gauge_module(NAME
#   ENTRY on_attach|every_call      which entry point the module has
#   [NO_FRAME]                      a module of its own records and entry, as
#                                   from elsewhere: no frame library (no ENTRY)
#   [IMPORT_TABLE2]                 export ImportTable2
#   [ART name]                      the art program's name for its art (default NAME)
#   [OUTPUT_DIRECTORY dir]          where the module goes (default: the gauges folder)
#   SOURCES ...)                    the module's code
#
# Builds NAME.gau (win32) or NAME.so (native) into the gauges folder, with
# its resources inside. The art program draws them and writes the resource
# list from its art: an .rc file on win32, embedded data on native. The ids
# are the module's own resources header's.
function(add_gauge_module name)
  cmake_parse_arguments(PARSE_ARGV 1 GAUGE "IMPORT_TABLE2;NO_FRAME" "ENTRY;ART;OUTPUT_DIRECTORY" "SOURCES")
  if(NOT GAUGE_OUTPUT_DIRECTORY)
    set(GAUGE_OUTPUT_DIRECTORY ${GAUGE_MODULES_DIRECTORY})
  endif()
  if(NOT GAUGE_ART)
    set(GAUGE_ART ${name})
  endif()
  set(art_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_art)
  if(WIN32)
    set(resources ${art_dir}/resources.rc)
  else()
    set(resources ${art_dir}/resources.cpp)
  endif()
  add_custom_command(OUTPUT ${art_dir}/resources.rc ${art_dir}/resources.cpp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${art_dir}
    COMMAND ${GAUGE_ART_PROGRAM} ${GAUGE_ART} ${art_dir}
    DEPENDS ${GAUGE_ART_DEPENDS}
    COMMENT "Drawing the art of ${name}")

  set(extra)
  if(NOT GAUGE_NO_FRAME)
    list(APPEND extra ${PROJECT_SOURCE_DIR}/frame/entry_${GAUGE_ENTRY}.cpp)
  endif()
  if(GAUGE_IMPORT_TABLE2)
    list(APPEND extra ${PROJECT_SOURCE_DIR}/frame/import_table2.cpp)
  endif()
  add_library(${name} MODULE ${GAUGE_SOURCES} ${extra} ${resources})
  add_custom_target(${name}_art DEPENDS ${art_dir}/resources.rc ${art_dir}/resources.cpp)
  add_dependencies(${name} ${name}_art)
  if(GAUGE_NO_FRAME)
    # The record layouts only.
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  else()
    target_link_libraries(${name} PRIVATE gauge_frame)
  endif()
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${GAUGE_OUTPUT_DIRECTORY}
    RUNTIME_OUTPUT_DIRECTORY ${GAUGE_OUTPUT_DIRECTORY}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(WIN32)
    set_target_properties(${name} PROPERTIES SUFFIX ".gau")
    target_link_libraries(${name} PRIVATE winmm kernel32)
    # Shipped stripped of its symbols and debug sections (most from the static
    # runtimes); they stay beside it in NAME.gau.debug, which the module names
    # for a debugger.
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${name}.gau ${name}.gau.debug
      COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${name}.gau.debug ${name}.gau
      WORKING_DIRECTORY ${GAUGE_OUTPUT_DIRECTORY}
      BYPRODUCTS ${GAUGE_OUTPUT_DIRECTORY}/${name}.gau.debug
      VERBATIM)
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
