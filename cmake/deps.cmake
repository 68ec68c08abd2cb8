# Third-party code, built from the sources that tools/setup.sh fetched into QUOR_CACHE.
# Nothing here is vendored; a missing cache entry stops the configure with a hint.
function(quor_require_dir var path what)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${what} not found at ${path}: run tools/setup.sh first")
  endif()
  set(${var} "${path}" PARENT_SCOPE)
endfunction()

quor_require_dir(LUA_SRC "${QUOR_CACHE}/src/lua5.2/src" "Lua 5.2 sources")
quor_require_dir(LZMA_SRC "${QUOR_CACHE}/src/7zip/C" "7-Zip C sources")
quor_require_dir(CURL_DIR "${QUOR_CACHE}/build/curl" "libcurl build")

# Lua 5.2, compiled as C++ so that a script error unwinds C++ frames (destructors run).
set(LUA_CORE lapi lcode lctype ldebug ldo ldump lfunc lgc llex lmem lobject lopcodes lparser
  lstate lstring ltable ltm lundump lvm lzio lauxlib lbaselib lbitlib lcorolib ldblib liolib
  lmathlib loslib lstrlib ltablib loadlib linit)
set(LUA_FILES "")
foreach(f ${LUA_CORE})
  list(APPEND LUA_FILES ${LUA_SRC}/${f}.c)
endforeach()
set_source_files_properties(${LUA_FILES} PROPERTIES LANGUAGE CXX)
add_library(lua STATIC ${LUA_FILES})
target_compile_definitions(lua PUBLIC LUA_COMPAT_ALL)
target_compile_options(lua PRIVATE -w)
target_include_directories(lua SYSTEM PUBLIC ${LUA_SRC})

# Host compiler for the script chunks: a 32-bit luac, so the chunks match the
# 32-bit engine (sizeof(size_t) is recorded in every chunk).
set(LUAC32 ${CMAKE_BINARY_DIR}/host/luac32)
set(LUAC_FILES "")
foreach(f ${LUA_CORE})
  if(NOT f STREQUAL "linit" AND NOT f STREQUAL "loadlib")
    list(APPEND LUAC_FILES ${LUA_SRC}/${f}.c)
  endif()
endforeach()
list(APPEND LUAC_FILES ${LUA_SRC}/linit.c ${LUA_SRC}/loadlib.c ${LUA_SRC}/luac.c)
# Debian's luaconf.h wants a multiarch header on non-Windows builds; the host luac
# never uses the paths it defines.
file(WRITE ${CMAKE_BINARY_DIR}/host/include/lua5.2-deb-multiarch.h "#define DEB_HOST_MULTIARCH \"i386-linux-gnu\"\n")
add_custom_command(OUTPUT ${LUAC32}
  COMMAND gcc -m32 -O2 -w -DLUA_COMPAT_ALL -I${CMAKE_BINARY_DIR}/host/include -o ${LUAC32} ${LUAC_FILES} -lm
  DEPENDS ${LUAC_FILES}
  COMMENT "Building the 32-bit host luac")
add_custom_target(luac32 DEPENDS ${LUAC32})

# The 7z decoder of the LZMA SDK (7-Zip's C folder).
add_library(lzma7z STATIC
  ${LZMA_SRC}/7zAlloc.c ${LZMA_SRC}/7zArcIn.c ${LZMA_SRC}/7zBuf.c ${LZMA_SRC}/7zBuf2.c
  ${LZMA_SRC}/7zCrc.c ${LZMA_SRC}/7zCrcOpt.c ${LZMA_SRC}/7zDec.c ${LZMA_SRC}/7zFile.c
  ${LZMA_SRC}/7zStream.c ${LZMA_SRC}/Bcj2.c ${LZMA_SRC}/Bra.c ${LZMA_SRC}/Bra86.c
  ${LZMA_SRC}/BraIA64.c ${LZMA_SRC}/CpuArch.c ${LZMA_SRC}/Delta.c ${LZMA_SRC}/Lzma2Dec.c
  ${LZMA_SRC}/LzmaDec.c ${LZMA_SRC}/Ppmd7.c ${LZMA_SRC}/Ppmd7Dec.c)
target_compile_definitions(lzma7z PUBLIC Z7_PPMD_SUPPORT)
target_compile_options(lzma7z PRIVATE -w)
target_include_directories(lzma7z SYSTEM PUBLIC ${LZMA_SRC})

# spdlog + fmt, header-only, copied to a folder of their own so no other Linux header leaks in.
set(ISOLATED_INC ${CMAKE_BINARY_DIR}/isolated-include)
foreach(d spdlog fmt stb)
  if(NOT EXISTS ${ISOLATED_INC}/${d})
    file(COPY /usr/include/${d} DESTINATION ${ISOLATED_INC})
  endif()
endforeach()
add_library(spdlog_hdr INTERFACE)
target_include_directories(spdlog_hdr SYSTEM INTERFACE ${ISOLATED_INC})
target_compile_definitions(spdlog_hdr INTERFACE SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
add_library(stb_hdr INTERFACE)
target_include_directories(stb_hdr SYSTEM INTERFACE ${ISOLATED_INC}/stb)

# zlib from libz-mingw-w64-dev, the static archive (not the import library).
add_library(zlib_static STATIC IMPORTED)
set_target_properties(zlib_static PROPERTIES IMPORTED_LOCATION /usr/i686-w64-mingw32/lib/libz.a)

# libcurl, built by tools/setup.sh (HTTP only, no TLS).
add_library(curl_static STATIC IMPORTED)
set_target_properties(curl_static PROPERTIES
  IMPORTED_LOCATION ${CURL_DIR}/lib/libcurl.a
  INTERFACE_INCLUDE_DIRECTORIES ${CURL_DIR}/include
  INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB
  INTERFACE_LINK_LIBRARIES "ws2_32;crypt32;bcrypt;advapi32;winmm")

# minizip (zlib's contrib) for the skin archive reader, compiled as C.
quor_require_dir(MINIZIP_SRC "${QUOR_CACHE}/src/zlib/contrib/minizip" "minizip sources")
add_library(minizip STATIC ${MINIZIP_SRC}/unzip.c ${MINIZIP_SRC}/ioapi.c ${MINIZIP_SRC}/iowin32.c)
target_compile_options(minizip PRIVATE -w)
target_include_directories(minizip SYSTEM PUBLIC ${MINIZIP_SRC})
target_link_libraries(minizip PUBLIC zlib_static)

# nanosvg, header-only (nanosvg.h, nanosvgrast.h); one source defines the implementation.
quor_require_dir(NANOSVG_SRC "${QUOR_CACHE}/src/nanosvg/src" "nanosvg headers")
add_library(nanosvg_hdr INTERFACE)
target_include_directories(nanosvg_hdr SYSTEM INTERFACE ${NANOSVG_SRC})

# pugixml from its Debian source package, wide-character interface.
quor_require_dir(PUGIXML_SRC "${QUOR_CACHE}/src/pugixml/src" "pugixml sources")
add_library(pugixml STATIC ${PUGIXML_SRC}/pugixml.cpp)
target_compile_definitions(pugixml PUBLIC PUGIXML_WCHAR_MODE)
target_compile_options(pugixml PRIVATE -w)
target_include_directories(pugixml SYSTEM PUBLIC ${PUGIXML_SRC})
