# The work folder, page numbering and the page list's derivation: QtCore only.
inkferry_library(inkferry_pagefolder
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/WorkFolder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PageListing.cpp
  LIBS Qt6::Core inkferry_plainlist)

inkferry_test(pagefolder_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/pagefolder/WorkFolderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/pagefolder/PageListingTest.cpp
  LIBS inkferry_pagefolder)
