# SPDX-License-Identifier: GPL-3.0-or-later
# Shared helpers for the per-subsystem CMakeLists.

# inkferry_warnings(target): our code builds clean with these on; INKFERRY_WERROR makes any of
# them an error (third-party headers come in as system headers and are not checked).
function(inkferry_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(INKFERRY_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# inkferry_library(name SOURCES ... LIBS ...): a static library of one subsystem.
# Includes are qualified by folder ("imaging/Raster.h"), so the project root is the include root.
function(inkferry_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  inkferry_warnings(${name})
endfunction()

# inkferry_without_qt(file ...): sources of this folder that use no Qt library (inkferry-pages'
# convert runs on them without loading Qt; companion/tests check that it does). They may use Qt's
# headers for plain types and QRect's inline parts, but nothing Qt's libraries define, so Qt's
# version tag, which every file including a Qt header would otherwise need, is left out.
function(inkferry_without_qt)
  set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                              PROPERTIES COMPILE_DEFINITIONS QT_NO_VERSION_TAGGING)
endfunction()

# inkferry_test(name SOURCES ... LIBS ... [APPLICATION core|gui|widgets|own] [SERIAL]): a GoogleTest binary
# run by ctest. Its main() is testsupport/TestMain.cpp, which makes the application object that
# APPLICATION names (core when not given; see testsupport/TestMain.h). Every test runs on the
# offscreen platform, so no display is needed. That is the one variable ctest sets: CMake 3.25's
# test discovery splits a list in a discovered test's properties (a second variable would be
# taken for a property name), so a test that needs more sets it in its own application.
function(inkferry_test name)
  if(NOT INKFERRY_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "SERIAL" "APPLICATION" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_APPLICATION)
    set(ARG_APPLICATION core)
  endif()
  if(NOT ARG_APPLICATION MATCHES "^(core|gui|widgets|own)$")
    message(FATAL_ERROR "inkferry_test(${name}): APPLICATION must be core, gui, widgets or own")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} inkferry_testmain_${ARG_APPLICATION} GTest::gtest)
  inkferry_warnings(${name})
  # SERIAL: real input and real timing on a display of its own, which a machine busy with the
  # rest of the suite can starve; such tests run while nothing else does.
  set(serial FALSE)
  if(ARG_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen RUN_SERIAL ${serial})
endfunction()

# inkferry_benchmark(name SOURCES ... LIBS ... [APPLICATION core|gui|widgets]): a Google Benchmark
# binary in build/bench. With APPLICATION its main() is bench/BenchMain.cpp, which makes that
# application object around the benchmarks; without, the sources bring their own.
function(inkferry_benchmark name)
  if(NOT INKFERRY_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "APPLICATION" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  if(ARG_APPLICATION)
    if(NOT ARG_APPLICATION MATCHES "^(core|gui|widgets)$")
      message(FATAL_ERROR "inkferry_benchmark(${name}): APPLICATION must be core, gui or widgets")
    endif()
    target_link_libraries(${name} PRIVATE inkferry_benchmain_${ARG_APPLICATION})
  endif()
  inkferry_warnings(${name})
endfunction()
