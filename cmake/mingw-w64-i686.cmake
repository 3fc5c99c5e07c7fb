# Cross-building the Windows programs the school installs on Debian with
# MinGW-w64: 32-bit (i686), as the timetabling program that launches them is,
# so they run on every Windows it runs on and Windows treats them as it treats
# it. Large-address-aware: on 64-bit Windows a 32-bit program may then use 4 GB.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TVB_MINGW_TRIPLET i686-w64-mingw32)
set(TVB_MINGW_LINKER_FLAGS "-Wl,--large-address-aware")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
