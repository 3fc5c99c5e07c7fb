# What both MinGW-w64 toolchains share; included by mingw-w64-i686.cmake and
# mingw-w64-x86_64.cmake after they set TVB_MINGW_TRIPLET.
#
# The posix threading flavour, which std::thread and std::mutex need.
# Everything is linked statically, so each .exe needs only the DLLs that every
# Windows has. Programs built here run on this machine under Wine, which ctest
# uses as the emulator.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${TVB_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TVB_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TVB_MINGW_TRIPLET}-windres)

# The cross compiler's own root, and the prefix where tools/windows_deps.sh puts
# the libraries it builds (CMAKE_PREFIX_PATH, set by the preset).
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${TVB_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static ${TVB_MINGW_LINKER_FLAGS}")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
