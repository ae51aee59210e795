# GoogleTest: Debian's prebuilt library natively, built from Debian's sources for MinGW.
if(NOT QG_BUILD_TESTS)
  return()
endif()
enable_testing()
if(CMAKE_CROSSCOMPILING)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  set(QG_GTEST_MAIN gtest_main)
else()
  find_package(GTest REQUIRED)
  set(QG_GTEST_MAIN GTest::gtest_main)
endif()

# Test programs run natively on Linux and under Wine for both Windows builds, each in a throw-away
# prefix of its own word size in the build tree, made once before any test runs. A machine that runs
# no 32-bit code still builds the 32-bit test programs; scripts/test.sh then runs only the static
# checks (label "static") and says so.
set(QG_RUN_TESTS ON)
if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(QG_WINE_ARCH win64)
  else()
    set(QG_WINE_ARCH win32)
  endif()
  set(QG_WINE_ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix" "WINEARCH=${QG_WINE_ARCH}" "WINEDEBUG=-all"
                          "WINEDLLOVERRIDES=mscoree,mshtml=")
  if(QG_WINE_ARCH STREQUAL win64)
    # Processes that Wine itself starts (wineboot's services) take the same 64-bit loader.
    list(APPEND QG_WINE_ENVIRONMENT "WINELOADER=${CMAKE_CROSSCOMPILING_EMULATOR}")
  endif()
  add_test(NAME wine_prefix COMMAND ${CMAKE_COMMAND} -E env ${QG_WINE_ENVIRONMENT}
                                    ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init)
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${QG_WINE_ENVIRONMENT}")
endif()

# Tests that open windows run on a virtual display of their own, chosen by the server itself so that
# tests run side by side (ctest -j) never share or race for one.
find_program(QG_XVFB Xvfb REQUIRED)
set(QG_WITH_XVFB bash ${PROJECT_SOURCE_DIR}/tests/support/with-xvfb.sh)

# qg_add_gtest(name SOURCES a.cpp ... LIBS lib ... [ENVIRONMENT VAR=value ...] [WINDOWS])
# WINDOWS: the program opens windows, which Wine makes on a virtual X display.
function(qg_add_gtest name)
  cmake_parse_arguments(ARG "WINDOWS" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if(NOT QG_RUN_TESTS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${QG_GTEST_MAIN} qg_private_user_store)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  if(WIN32 AND ARG_WINDOWS)
    add_test(NAME ${name} COMMAND ${QG_WITH_XVFB} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  # Every instance the tests make reads and writes the per-user store: keep it in the build
  # tree, one folder per test program, never in the user's home (qg_private_user_store does so
  # for programs run by hand, and on Windows). A test's own setting wins.
  set(environment "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${name}")
  # Nor the desktop's file chooser portal: a test that wants one starts its own bus.
  list(APPEND environment "DBUS_SESSION_BUS_ADDRESS=unix:path=${CMAKE_BINARY_DIR}/no-session-bus")
  if(WIN32)
    list(APPEND environment ${QG_WINE_ENVIRONMENT})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine)
  endif()
  list(APPEND environment ${ARG_ENVIRONMENT})
  if(environment)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()
