# The work folder, page numbering, writing the next page and the page list's derivation.
inkferry_library(inkferry_pagefolder
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/WorkFolder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PageListing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NextPageWriter.cpp
  LIBS Qt6::Core inkferry_plainlist inkferry_convert)

inkferry_test(pagefolder_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/pagefolder/WorkFolderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/pagefolder/PageListingTest.cpp
  LIBS inkferry_pagefolder)
