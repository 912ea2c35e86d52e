# Every library the engine and the game call, from Debian's packages. They are
# all linked from the start so that a missing package fails the configure step.
find_package(PkgConfig REQUIRED)
find_package(OpenGL REQUIRED)
find_package(Threads REQUIRED)
find_package(Iconv REQUIRED)

pkg_check_modules(ZV_PKG REQUIRED IMPORTED_TARGET
  glfw3 glew zlib libpng libjpeg libtiff-4 libwebp freetype2 fontconfig
  vorbisfile vorbis ogg openal tinyxml2 minizip libxxhash)

find_path(ZV_PICOJSON_INCLUDE picojson.h REQUIRED)
find_path(ZV_UTHASH_INCLUDE uthash.h REQUIRED)

add_library(zv_deps INTERFACE)
add_library(zv::deps ALIAS zv_deps)
target_link_libraries(zv_deps INTERFACE PkgConfig::ZV_PKG OpenGL::GL Threads::Threads Iconv::Iconv ${CMAKE_DL_LIBS})
target_include_directories(zv_deps INTERFACE ${ZV_PICOJSON_INCLUDE} ${ZV_UTHASH_INCLUDE})
