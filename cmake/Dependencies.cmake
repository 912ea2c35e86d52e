# Every library the engine and the game call, from Debian's packages. They are
# all looked up from the start so that a missing package fails the configure step.
find_package(PkgConfig REQUIRED)
find_package(OpenGL REQUIRED)
find_package(Threads REQUIRED)
find_package(Iconv REQUIRED)

# One imported target a package, so that each layer links only what it calls.
foreach(package glfw3 glew zlib libpng libjpeg libtiff-4 libwebp freetype2 fontconfig
        vorbisfile vorbis ogg openal tinyxml2 minizip libxxhash)
  string(MAKE_C_IDENTIFIER "${package}" id)
  string(TOUPPER "${id}" id)
  pkg_check_modules(ZV_${id} REQUIRED IMPORTED_TARGET ${package})
  add_library(zv::${package} ALIAS PkgConfig::ZV_${id})
  list(APPEND ZV_PACKAGE_TARGETS PkgConfig::ZV_${id})
endforeach()

find_path(ZV_PICOJSON_INCLUDE picojson.h REQUIRED)
find_path(ZV_UTHASH_INCLUDE uthash.h REQUIRED)
add_library(zv_picojson INTERFACE)
target_include_directories(zv_picojson INTERFACE ${ZV_PICOJSON_INCLUDE})
add_library(zv::picojson ALIAS zv_picojson)
add_library(zv_uthash INTERFACE)
target_include_directories(zv_uthash INTERFACE ${ZV_UTHASH_INCLUDE})
add_library(zv::uthash ALIAS zv_uthash)

# Everything at once, for the tools and benchmarks that sit beside the engine.
add_library(zv_deps INTERFACE)
add_library(zv::deps ALIAS zv_deps)
target_link_libraries(zv_deps INTERFACE ${ZV_PACKAGE_TARGETS} zv_picojson zv_uthash
  OpenGL::GL Threads::Threads Iconv::Iconv ${CMAKE_DL_LIBS})
