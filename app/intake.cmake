# The intake core: dropped paths and pasted contents into numbered pages (QtGui, no widgets).
inkferry_library(inkferry_intake
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Intake.cpp
  LIBS Qt6::Gui inkferry_text inkferry_settings)
target_link_libraries(inkferry_intake PUBLIC
  $<TARGET_NAME_IF_EXISTS:inkferry_convert>
  $<TARGET_NAME_IF_EXISTS:inkferry_pagefolder>
  $<TARGET_NAME_IF_EXISTS:inkferry_plainlist>)

inkferry_test(intake_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/intake/IntakeTest.cpp
  LIBS inkferry_intake)

# The companion's add and list, run as built.
inkferry_test(intake_cli_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/intake/CompanionCliTest.cpp
  LIBS Qt6::Gui inkferry_settings)
if(TARGET intake_cli_tests)
  target_compile_definitions(intake_cli_tests PRIVATE INKFERRY_PAGES_BINARY="$<TARGET_FILE:inkferry-pages>")
  add_dependencies(intake_cli_tests inkferry-pages)
endif()
