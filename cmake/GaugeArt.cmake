# The art program runs on the build machine. In a cross build it is built
# for the build machine as a project of its own.
if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(GAUGE_ART_PROGRAM ${CMAKE_BINARY_DIR}/art-tool/gauge_art)
  ExternalProject_Add(gauge_art_tool
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/art
    BINARY_DIR ${CMAKE_BINARY_DIR}/art-tool
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=cc -DCMAKE_CXX_COMPILER=c++
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${GAUGE_ART_PROGRAM})
  set(GAUGE_ART_DEPENDS gauge_art_tool ${GAUGE_ART_PROGRAM})
else()
  add_subdirectory(art)
  set(GAUGE_ART_PROGRAM $<TARGET_FILE:gauge_art>)
  set(GAUGE_ART_DEPENDS gauge_art)
endif()
