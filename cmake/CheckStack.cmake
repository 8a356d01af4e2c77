# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a folder includes a header of a folder it may not use (see docs/ARCHITECTURE.md).
# Run as a test: cmake -DSOURCE_DIR=<root> -P CheckStack.cmake
#
# The stack is the order of the top CMakeLists' add_subdirectory calls, bottom up, so a folder
# added there is checked from then on. A folder may include its own headers and those of folders
# added before it, except:
#   - folders of one level (a group below) never use each other;
#   - harnesses (fuzz, bench) are used by no other folder;
#   - testsupport is for tests and benchmarks: only a tests/ folder, bench/ (and testsupport
#     itself) include it, and testsupport, linked into nothing else, may use any folder.
# A folder with a CMakeLists.txt that is not in the stack, an include of a folder that is not in
# it, and a group naming a folder that is not in it fail as well.

cmake_minimum_required(VERSION 3.25)

set(levels "thumbnails device intake" "text documents" "gui companion")
set(harnesses fuzz bench)
set(test_support testsupport)

set(violations "")

file(STRINGS ${SOURCE_DIR}/CMakeLists.txt added REGEX "^[ \t]*add_subdirectory\\(")
set(stack "")
foreach(line IN LISTS added)
  string(REGEX REPLACE "^[ \t]*add_subdirectory\\([ \t]*([A-Za-z0-9_-]+).*" "\\1" folder "${line}")
  list(APPEND stack ${folder})
endforeach()

file(GLOB folder_lists RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*/CMakeLists.txt)
foreach(list_file IN LISTS folder_lists)
  get_filename_component(folder ${list_file} DIRECTORY)
  if(NOT folder IN_LIST stack)
    string(APPEND violations "  ${folder}/ has a CMakeLists.txt but is not added by the top CMakeLists.txt\n")
  endif()
endforeach()

# The level of each folder that shares one: level_<folder> = the group's index.
set(level_index 0)
foreach(level IN LISTS levels)
  string(REPLACE " " ";" members "${level}")
  foreach(member IN LISTS members)
    if(NOT member IN_LIST stack)
      string(APPEND violations "  the level \"${level}\" names ${member}/, which is not in the stack\n")
    endif()
    set(level_${member} ${level_index})
  endforeach()
  math(EXPR level_index "${level_index} + 1")
endforeach()

# Why folder (its file source) may not include used/; empty when it may.
function(stack_refusal folder source used out)
  set(reason "")
  list(FIND stack ${folder} own_rank)
  list(FIND stack ${used} used_rank)
  if(used STREQUAL folder)
  elseif(used_rank EQUAL -1)
    set(reason "which is not a folder of the stack")
  elseif(used IN_LIST test_support)
    if(NOT folder IN_LIST test_support AND NOT folder STREQUAL "bench" AND NOT source MATCHES "/tests/")
      set(reason "which only tests and benchmarks may use")
    endif()
  elseif(folder IN_LIST test_support)
  elseif(used IN_LIST harnesses)
    set(reason "a harness no other folder may use")
  elseif(DEFINED level_${folder} AND DEFINED level_${used} AND level_${folder} EQUAL level_${used})
    set(reason "which is on its level")
  elseif(used_rank GREATER own_rank)
    set(reason "which is above it")
  endif()
  set(${out} "${reason}" PARENT_SCOPE)
endfunction()

foreach(folder IN LISTS stack)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*" "\\1" used "${line}")
      stack_refusal(${folder} "/${shown}" ${used} reason)
      if(reason)
        string(APPEND violations "  ${shown} uses ${used}/, ${reason}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes against the stack (see docs/ARCHITECTURE.md):\n${violations}")
endif()
