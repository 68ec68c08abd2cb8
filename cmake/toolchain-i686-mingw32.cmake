# 32-bit Windows with mingw-w64 (posix threads), statically linked runtime.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QUOR_TRIPLE i686-w64-mingw32)

set(CMAKE_C_COMPILER   ${QUOR_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUOR_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${QUOR_TRIPLE}-windres)
set(CMAKE_AR           ${QUOR_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB       ${QUOR_TRIPLE}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${QUOR_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Built programs (tests, the packer's helpers) run through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh)
