# The same sources built for 64-bit Windows (preset windows-x64): only for the
# tests, on a machine whose kernel runs no 32-bit programs and so no 32-bit
# Wine (tools/build_windows.sh picks it there). The school's programs are the
# 32-bit ones (mingw-w64-i686.cmake).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TVB_MINGW_TRIPLET x86_64-w64-mingw32)
set(TVB_MINGW_LINKER_FLAGS "")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
