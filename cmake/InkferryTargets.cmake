# Shared helpers for the per-subsystem CMakeLists.

# inkferry_warnings(target): our code builds clean with these on.
function(inkferry_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# inkferry_library(name SOURCES ... LIBS ...): a static library of one subsystem.
# Includes are qualified by folder ("convert/Raster.h"), so the project root is the include root.
function(inkferry_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  inkferry_warnings(${name})
endfunction()

# inkferry_test(name SOURCES ... LIBS ...): a GoogleTest binary run by ctest.
# Every test runs on the offscreen platform, so no display is needed, and in the C locale, so
# that the texts are the Japanese ones whatever the developer's language.
function(inkferry_test name)
  if(NOT INKFERRY_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  inkferry_warnings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;INKFERRY_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# inkferry_benchmark(name SOURCES ... LIBS ...): a Google Benchmark binary in build/bench.
function(inkferry_benchmark name)
  if(NOT INKFERRY_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  inkferry_warnings(${name})
endfunction()
