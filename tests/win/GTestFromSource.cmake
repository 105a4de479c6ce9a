# GoogleTest for the mingw cross builds, compiled from Debian's source
# package (googletest, /usr/src/googletest), plus what the Wine runs need.
#
# - GTest::gtest_main has our own main (WineTestMain.cpp): it installs an
#   unhandled-exception filter that exits non-zero, so a crash can never be
#   taken for a pass by Wine's debugger.
# - A GTestConfig.cmake in the build tree lets find_package(GTest) in any
#   folder find these targets.
# - Test discovery runs the test programs under Wine, so it happens when
#   ctest starts (inside the Wine session, see tools/win/test.sh) rather
#   than at build time.
# - Every test process runs through tools/win/wine-test-run.sh, which reruns
#   it once, visibly, only for Wine's own SIGSEGV at process exit.

set(QV_GTEST_SOURCE_DIR /usr/src/googletest/googletest CACHE PATH "GoogleTest sources for the cross builds")
if(NOT EXISTS ${QV_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${QV_GTEST_SOURCE_DIR} (apt-get install googletest)")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(${QV_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/_gtest EXCLUDE_FROM_ALL)
# Its own sources are not ours to keep warning-free.
target_compile_options(gtest PRIVATE -w)

# GoogleTest defines the GTest::gtest and GTest::gtest_main aliases itself;
# its main is swapped for ours.
set_property(TARGET gtest_main PROPERTY SOURCES ${CMAKE_CURRENT_LIST_DIR}/WineTestMain.cpp)
target_compile_options(gtest_main PRIVATE -w)

set(QV_GTEST_CONFIG_DIR ${CMAKE_BINARY_DIR}/_gtest-config)
file(WRITE ${QV_GTEST_CONFIG_DIR}/GTestConfig.cmake
  "# Targets come from tests/win/GTestFromSource.cmake.\nset(GTest_FOUND TRUE)\n")
file(WRITE ${QV_GTEST_CONFIG_DIR}/GTestConfigVersion.cmake
  "set(PACKAGE_VERSION 1.12.1)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
set(GTest_DIR ${QV_GTEST_CONFIG_DIR} CACHE PATH "" FORCE)

set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# The toolchain's emulator is Wine itself; QV_WINE_COMMAND keeps it for the
# tests that must see every run as it is.
set(QV_WINE_COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR})
set(CMAKE_CROSSCOMPILING_EMULATOR sh ${CMAKE_SOURCE_DIR}/tools/win/wine-test-run.sh ${QV_WINE_COMMAND})
