# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a library includes a header of a library above it in the stack.
# Run as a test: cmake -DSOURCE_DIR=<root> -P CheckStack.cmake
set(stack plainlist fileio settings imaging convert pagefolder text fuzz documents intake thumbnails device gui companion)
# Libraries on one level of the stack, which may not use each other either.
set(siblings thumbnails device intake)

set(violations "")
foreach(folder IN LISTS stack)
  list(FIND stack ${folder} own_rank)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^#include \"[a-z]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" used "${line}")
      list(FIND stack ${used} used_rank)
      list(FIND siblings ${folder} folder_is_sibling)
      list(FIND siblings ${used} used_is_sibling)
      if(used_rank GREATER own_rank
         OR (NOT used STREQUAL folder AND folder_is_sibling GREATER -1 AND used_is_sibling GREATER -1))
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
        string(APPEND violations "  ${shown} uses ${used}/\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes against the stack (see docs/ARCHITECTURE.md):\n${violations}")
endif()
