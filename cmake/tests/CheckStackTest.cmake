# SPDX-License-Identifier: GPL-3.0-or-later
# The stack check against planted trees: each case plants a few includes in an otherwise empty
# tree and expects the check to pass, or to fail naming the file and the reason.
# Run as a test: cmake -DCHECKER=<CheckStack.cmake> -DWORK_DIR=<scratch folder> -P CheckStackTest.cmake
cmake_minimum_required(VERSION 3.25)

# The tree's stack, with a folder (imaging) that the real one may not have yet.
set(stack testsupport plainlist i18n fileio settings imaging convert pagefolder text fuzz documents
          intake thumbnails device gui companion res bench)

# name | planted files, each path=include ("-" plants a CMakeLists.txt) | expected failure text,
# empty when the check must pass
set(cases
  "clean|gui/DeviceCommands.cpp=device/PageCopier.h,gui/Ui.cpp=i18n/UiLanguage.h,companion/Send.cpp=intake/Intake.h,device/tests/T.cpp=testsupport/TestFiles.h,testsupport/W.cpp=gui/CVellumoDlg.h,bench/B.cpp=gui/PageList.h,bench/documents/D.cpp=testsupport/DocumentFixtures.h|"
  "i18n above|i18n/Catalogue.cpp=gui/CVellumoDlg.h|i18n/Catalogue.cpp uses gui/, which is above it"
  "gui into companion|gui/Send.cpp=companion/Subcommand.h|gui/Send.cpp uses companion/, which is on its level"
  "companion into gui|companion/tests/T.cpp=gui/tests/WindowTestSupport.h|companion/tests/T.cpp uses gui/, which is on its level"
  "device into intake|device/Pages.cpp=intake/Intake.h|device/Pages.cpp uses intake/, which is on its level"
  "text into documents|text/Layout.h=documents/PdfSource.h|text/Layout.h uses documents/, which is on its level"
  "library uses testsupport|device/PageCopier.cpp=testsupport/TestFiles.h|device/PageCopier.cpp uses testsupport/, which only tests and benchmarks may use"
  "unknown folder|convert/Raster.cpp=imagin/Raster.h|convert/Raster.cpp uses imagin/, which is not a folder of the stack"
  "new folder below|convert/Raster.cpp=imaging/Raster.h,imaging/tests/T.cpp=fileio/UniqueFd.h|"
  "new folder above|imaging/Load.cpp=convert/PageRule.h|imaging/Load.cpp uses convert/, which is above it"
  "harness|documents/Pdf.cpp=fuzz/FuzzTargets.h|documents/Pdf.cpp uses fuzz/, a harness no other folder may use"
  "spaced include|plainlist/List.h=  #  include \"gui/PageList.h\"|plainlist/List.h uses gui/, which is above it"
  "folder not in the stack|extras/CMakeLists.txt=-|extras/ has a CMakeLists.txt but is not added"
)

set(failures "")
set(number 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 planted)
  list(LENGTH fields field_count)
  set(expected "")
  if(field_count GREATER 2)
    list(GET fields 2 expected)
  endif()

  math(EXPR number "${number} + 1")
  set(tree ${WORK_DIR}/case${number})
  file(REMOVE_RECURSE ${tree})
  set(top "")
  foreach(folder IN LISTS stack)
    string(APPEND top "add_subdirectory(${folder})\n")
    file(MAKE_DIRECTORY ${tree}/${folder})
    file(WRITE ${tree}/${folder}/CMakeLists.txt "")
  endforeach()
  file(WRITE ${tree}/CMakeLists.txt "${top}")

  string(REPLACE "," ";" files "${planted}")
  foreach(file_and_include IN LISTS files)
    string(FIND "${file_and_include}" "=" equals)
    string(SUBSTRING "${file_and_include}" 0 ${equals} path)
    math(EXPR after "${equals} + 1")
    string(SUBSTRING "${file_and_include}" ${after} -1 include)
    if(include STREQUAL "-")
      file(WRITE ${tree}/${path} "")
    elseif(include MATCHES "include")
      file(WRITE ${tree}/${path} "// planted\n${include}\n")
    else()
      file(WRITE ${tree}/${path} "// planted\n#include \"${include}\"\n")
    endif()
  endforeach()

  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECKER}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      string(APPEND failures "case \"${name}\": expected to pass, failed with:\n${output}\n")
    endif()
  elseif(result EQUAL 0)
    string(APPEND failures "case \"${name}\": expected \"${expected}\", passed\n")
  else()
    string(FIND "${output}" "${expected}" found)
    if(found EQUAL -1)
      string(APPEND failures "case \"${name}\": expected \"${expected}\", got:\n${output}\n")
    endif()
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "${number} cases")
