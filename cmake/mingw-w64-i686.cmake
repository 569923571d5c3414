# Cross build for 32-bit Windows with Debian's mingw-w64 i686 compiler (g++-mingw-w64-i686,
# binutils-mingw-w64-i686). The C and C++ runtimes are linked statically, so the programs run
# on a clean Windows, and under Wine, with nothing but the system's own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ZANTOR_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${ZANTOR_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${ZANTOR_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${ZANTOR_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZANTOR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C99 printf family (%zu and the like) instead of the system runtime's older one.
set(CMAKE_CXX_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# A release program carries no symbol table.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
