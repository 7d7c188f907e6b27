# Libraries built from Debian's source packages, which scripts/install-deps.sh
# unpacks into DEBIAN_SOURCES (one folder a package, by its source package's
# name):
#   freetype    FreeType, for both targets: one version and one set of
#               options, so both draw every glyph with the same coverage
#   libpng1.6   libpng, for the Windows build only (Debian has no MinGW
#               build of it)
#   geographiclib  GeographicLib, for the Windows build only, likewise; the
#               Linux build takes Debian's libgeographiclib-dev, the same version
# zlib is Debian's: zlib1g-dev natively, libz-mingw-w64-dev for Windows.
# Each is built apart from the project's own warnings and sanitizers, as a
# static library, into the build folder.
include(ExternalProject)

set(DEBIAN_SOURCES /usr/local/src/debian CACHE PATH "Where Debian's source packages of FreeType and libpng are unpacked")
set(DEBIAN_BUILT ${CMAKE_BINARY_DIR}/debian)

function(require_debian_source package)
  if(NOT EXISTS ${DEBIAN_SOURCES}/${package}/CMakeLists.txt)
    message(FATAL_ERROR "Debian's source of ${package} is not in ${DEBIAN_SOURCES}/${package}: "
      "run scripts/install-deps.sh (as root) to fetch it")
  endif()
endfunction()

# The arguments every one of them is configured with.
set(debian_cmake_arguments
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX=${DEBIAN_BUILT}
  -DCMAKE_INSTALL_LIBDIR=lib
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON
  -DBUILD_SHARED_LIBS=OFF)
if(CMAKE_TOOLCHAIN_FILE)
  list(APPEND debian_cmake_arguments -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
endif()
if(WIN32)
  # The same doubles as the rest of the Windows build.
  list(APPEND debian_cmake_arguments "-DCMAKE_C_FLAGS=-msse2 -mfpmath=sse")
endif()

# An imported static library of what was built, with its headers.
function(add_debian_library name project file include)
  file(MAKE_DIRECTORY ${DEBIAN_BUILT}/${include})
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    IMPORTED_LOCATION ${DEBIAN_BUILT}/lib/${file}
    INTERFACE_INCLUDE_DIRECTORIES ${DEBIAN_BUILT}/${include})
  add_dependencies(${name} ${project})
endfunction()

# zlib: Debian's, for the target (FreeType's own copy would clash with it
# where libpng links it too).
if(WIN32)
  # The static archive, never the import library of a zlib DLL.
  find_library(ZLIB_LIBRARY NAMES libz.a REQUIRED)
  find_path(ZLIB_INCLUDE_DIR zlib.h REQUIRED)
else()
  find_package(ZLIB REQUIRED)
endif()

require_debian_source(freetype)
# Nothing but the font formats themselves: no colour-bitmap or web fonts and
# no text shaping, so nothing else decides how a glyph looks.
ExternalProject_Add(debian_freetype
  SOURCE_DIR ${DEBIAN_SOURCES}/freetype
  BINARY_DIR ${DEBIAN_BUILT}/freetype-build
  CMAKE_ARGS ${debian_cmake_arguments}
    -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY=${ZLIB_LIBRARY} -DZLIB_INCLUDE_DIR=${ZLIB_INCLUDE_DIR}
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  BUILD_BYPRODUCTS ${DEBIAN_BUILT}/lib/libfreetype.a
  UPDATE_COMMAND "" PATCH_COMMAND ""
  LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)
add_debian_library(debian_freetype_library debian_freetype libfreetype.a include/freetype2)
set_target_properties(debian_freetype_library PROPERTIES INTERFACE_LINK_LIBRARIES ${ZLIB_LIBRARY})

if(WIN32)
  require_debian_source(libpng1.6)
  ExternalProject_Add(debian_libpng
    SOURCE_DIR ${DEBIAN_SOURCES}/libpng1.6
    BINARY_DIR ${DEBIAN_BUILT}/libpng-build
    CMAKE_ARGS ${debian_cmake_arguments}
      -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF
      -DZLIB_LIBRARY=${ZLIB_LIBRARY} -DZLIB_INCLUDE_DIR=${ZLIB_INCLUDE_DIR}
    BUILD_BYPRODUCTS ${DEBIAN_BUILT}/lib/libpng16.a
    UPDATE_COMMAND "" PATCH_COMMAND ""
    LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)
  add_debian_library(debian_libpng_library debian_libpng libpng16.a include)
  set_target_properties(debian_libpng_library PROPERTIES INTERFACE_LINK_LIBRARIES ${ZLIB_LIBRARY})
endif()

if(WIN32)
  require_debian_source(geographiclib)
  # The library alone (no tools or documentation), used from its build
  # folder: its headers are the source's, with the Config.h the build writes.
  # Compiled as the rest of the Windows build is (see CMakeLists.txt).
  ExternalProject_Add(debian_geographiclib
    SOURCE_DIR ${DEBIAN_SOURCES}/geographiclib
    BINARY_DIR ${DEBIAN_BUILT}/geographiclib-build
    CMAKE_ARGS ${debian_cmake_arguments}
      "-DCMAKE_CXX_FLAGS=-msse2 -mfpmath=sse -fno-reorder-blocks-and-partition"
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target GeographicLib_STATIC
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${DEBIAN_BUILT}/geographiclib-build/lib/libGeographicLib.a
    UPDATE_COMMAND "" PATCH_COMMAND ""
    LOG_CONFIGURE ON LOG_BUILD ON LOG_OUTPUT_ON_FAILURE ON)
  file(MAKE_DIRECTORY ${DEBIAN_BUILT}/geographiclib-build/include)
  add_library(debian_geographiclib_library STATIC IMPORTED GLOBAL)
  set_target_properties(debian_geographiclib_library PROPERTIES
    IMPORTED_LOCATION ${DEBIAN_BUILT}/geographiclib-build/lib/libGeographicLib.a
    INTERFACE_INCLUDE_DIRECTORIES "${DEBIAN_SOURCES}/geographiclib/include;${DEBIAN_BUILT}/geographiclib-build/include")
  add_dependencies(debian_geographiclib_library debian_geographiclib)
endif()
