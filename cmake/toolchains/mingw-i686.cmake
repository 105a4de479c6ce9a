# 32-bit Windows (the AAX stand-in) with mingw-w64.
# Exports must be cdecl (or linked with --kill-at) to stay undecorated.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-i686.cmake ...
set(QV_MINGW_ARCH i686)
# Doubles in SSE2 registers, as on x86_64: x87's 80-bit intermediates would
# change gains and peaks in the last bit. Hosts may call with a stack
# aligned to 4 bytes only, so realign where SSE spills need 16.
set(QV_MINGW_ARCH_FLAGS "-msse2 -mfpmath=sse -mstackrealign")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
