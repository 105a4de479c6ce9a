# 32-bit Windows (the AAX stand-in) with mingw-w64.
# Exports must be cdecl (or linked with --kill-at) to stay undecorated.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-i686.cmake ...
set(QV_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
