# Shared part of the mingw-w64 toolchain files. The including file sets
# QV_MINGW_ARCH (x86_64 or i686) first.
#
# Static libgcc/libstdc++/winpthread and the static zlib/libpng archives keep
# the built DLLs free of anything but Windows system DLLs; a missing
# libpng16.dll or zlib1.dll only shows up as load error 126 at run time.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${QV_MINGW_ARCH})
set(QV_MINGW_TRIPLE ${QV_MINGW_ARCH}-w64-mingw32)

# The default mingw compilers use the win32 thread model, which has no
# std::thread or std::mutex; the -posix variants do.
set(CMAKE_C_COMPILER ${QV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QV_MINGW_TRIPLE}-windres)
find_program(CMAKE_AR ${QV_MINGW_TRIPLE}-ar)
find_program(CMAKE_RANLIB ${QV_MINGW_TRIPLE}-ranlib)

# Where tools/win/setup.sh installed libpng.
if(NOT QUORVENTA_WIN_PREFIX)
  if(DEFINED ENV{QUORVENTA_WIN_PREFIX})
    set(QUORVENTA_WIN_PREFIX $ENV{QUORVENTA_WIN_PREFIX})
  else()
    set(QUORVENTA_WIN_PREFIX /opt/quorventa-win)
  endif()
endif()
set(QV_MINGW_SYSROOT /usr/${QV_MINGW_TRIPLE})
set(QV_MINGW_DEPS ${QUORVENTA_WIN_PREFIX}/${QV_MINGW_ARCH})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVENTA_WIN_PREFIX)

set(CMAKE_FIND_ROOT_PATH ${QV_MINGW_DEPS} ${QV_MINGW_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# find_library would prefer the import library libz.dll.a; name the archives.
# libpng's is the one tools/win/setup.sh installs: named rather than searched
# for, so without it the link fails instead of taking another libpng.
set(ZLIB_INCLUDE_DIR ${QV_MINGW_SYSROOT}/include CACHE PATH "")
set(ZLIB_LIBRARY ${QV_MINGW_SYSROOT}/lib/libz.a CACHE FILEPATH "")
set(PNG_PNG_INCLUDE_DIR ${QV_MINGW_DEPS}/include CACHE PATH "")
set(PNG_LIBRARY ${QV_MINGW_DEPS}/lib/libpng16.a CACHE FILEPATH "")

set(CMAKE_C_FLAGS_INIT "-ffp-contract=off ${QV_MINGW_ARCH_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "-ffp-contract=off ${QV_MINGW_ARCH_FLAGS}")
# -static as well: with the posix thread model libstdc++ needs winpthread,
# and -static-libstdc++ alone still imports libwinpthread-1.dll. The Windows
# system libraries are import archives, so they stay DLL imports.
set(QV_MINGW_LINK "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${QV_MINGW_LINK}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${QV_MINGW_LINK}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${QV_MINGW_LINK}")

# Test executables run through Wine (Debian 12 has no wine64 command;
# "wine" picks the right loader for 32- and 64-bit images).
find_program(QV_WINE wine)
if(QV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QV_WINE})
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR wine)
endif()
