# Writes OUTPUT, a header that holds each built-in shader of SHADER_DIR (its
# *.vert and *.frag files) as one string: Preamble.glsl, then the file's body.
# PositionTexture_uColor.frag becomes POSITION_TEXTURE_U_COLOR_FRAG.
#   cmake -DSHADER_DIR=... -DOUTPUT=... -P EmbedShaders.cmake
file(READ ${SHADER_DIR}/Preamble.glsl preamble)
file(GLOB stages ${SHADER_DIR}/*.vert ${SHADER_DIR}/*.frag)
list(SORT stages)

set(text "#pragma once\n// Written by the build (cmake/EmbedShaders.cmake) from engine/render/shaders.\n\n")
string(APPEND text "namespace engine::shaders {\n\n")
string(APPEND text "inline constexpr const char* PREAMBLE = R\"zv(${preamble})zv\";\n")
foreach(stage ${stages})
  get_filename_component(name ${stage} NAME_WE)
  get_filename_component(extension ${stage} LAST_EXT)
  string(REGEX REPLACE "([a-z0-9])([A-Z])" "\\1_\\2" name "${name}")
  string(SUBSTRING "${extension}" 1 -1 kind)
  string(TOUPPER "${name}_${kind}" constant)
  file(READ ${stage} body)
  string(APPEND text "\ninline constexpr const char* ${constant} = R\"zv(${preamble}${body})zv\";\n")
endforeach()
string(APPEND text "\n} // namespace engine::shaders\n")
file(WRITE ${OUTPUT} "${text}")
