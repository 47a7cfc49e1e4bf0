# Cross-building for 64-bit Windows with Debian's mingw-w64 (scripts/setup.sh windows).
# The -posix compilers have std::thread and std::mutex; the runtime is linked
# statically, so the programs run under Wine without mingw's DLLs beside them.
#
# KELM_WIN_PREFIX names the folder holding the cross-built libpng, libjpeg-turbo
# and GoogleTest, and boost-include/ (Debian's boost/ headers alone).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_triple})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELM_WIN_PREFIX)
if(KELM_WIN_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${KELM_WIN_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Wine through a wrapper that keeps Wine's lingering helpers off ctest's pipes.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
