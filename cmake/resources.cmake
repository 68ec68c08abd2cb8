# Build steps that turn the tree's scripts, skin and product folder into resource files.

# Compiles a Lua source file to a stripped 32-bit Lua 5.2 chunk.
function(quor_compile_lua out src)
  add_custom_command(OUTPUT ${out}
    COMMAND ${LUAC32} -s -o ${out} ${src}
    DEPENDS ${src} luac32 ${LUAC32}
    COMMENT "luac ${src}")
endfunction()

# Packs a folder into a 7z archive with its first two bytes exchanged (the payload format).
# Each solid block is capped so the decoder's buffer (one whole block) stays bounded.
function(quor_pack_payload out dir stamp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${out}.plain.7z
    COMMAND 7zz a -bd -bso0 -t7z -mx=7 -ms=16m ${out}.plain.7z ./*
    COMMAND ${CMAKE_SOURCE_DIR}/tools/swap2.sh ${out}.plain.7z ${out}
    WORKING_DIRECTORY ${dir}
    DEPENDS ${stamp} ${CMAKE_SOURCE_DIR}/tools/swap2.sh
    COMMENT "Packing the payload from ${dir}")
endfunction()

# Builds the skin archive from a skin folder: layout, fonts and SVG images as written, the PNG
# images rendered from artwork/ at every scale, the QR image (tools/skinpack.py).
find_program(QUOR_PYTHON3 python3 REQUIRED)
find_program(QUOR_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(QUOR_QRENCODE qrencode REQUIRED)
function(quor_pack_skin out dir)
  file(GLOB_RECURSE skin_files CONFIGURE_DEPENDS ${dir}/*)
  add_custom_command(OUTPUT ${out}
    COMMAND ${QUOR_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/skinpack.py ${dir} ${out}.stage ${out}
    DEPENDS ${skin_files} ${CMAKE_SOURCE_DIR}/tools/skinpack.py
    COMMENT "Rendering and packing the skin")
endfunction()
