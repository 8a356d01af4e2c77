# The window: page thumbnails (QtGui only, so they can be measured alone), the main window
# (Widgets) and the program inkferry.

if(NOT TARGET inkferry_convert)
  return()
endif()

inkferry_library(inkferry_thumbnails
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Thumbnails.h
    ${CMAKE_CURRENT_LIST_DIR}/Thumbnails.cpp
  LIBS inkferry_convert Qt6::Gui)

if(NOT TARGET inkferry_settings_dialog OR NOT TARGET inkferry_intake OR NOT TARGET inkferry_pagefolder
   OR NOT TARGET inkferry_device_ui)
  return()
endif()

inkferry_library(inkferry_window
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CVellumoApp.h
    ${CMAKE_CURRENT_LIST_DIR}/CVellumoApp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CVellumoDlg.h
    ${CMAKE_CURRENT_LIST_DIR}/CVellumoDlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MimeContent.h
    ${CMAKE_CURRENT_LIST_DIR}/MimeContent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Opener.h
    ${CMAKE_CURRENT_LIST_DIR}/Opener.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PageList.h
    ${CMAKE_CURRENT_LIST_DIR}/PageList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WaitCursor.h
    ${PROJECT_SOURCE_DIR}/res/CVellumoDlg.ui
  LIBS inkferry_thumbnails inkferry_intake inkferry_pagefolder inkferry_settings_dialog inkferry_settings
       inkferry_device_ui Qt6::Widgets)
set_target_properties(inkferry_window PROPERTIES AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/res)

add_executable(inkferry ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
qt_add_resources(inkferry inkferry_icons
  PREFIX /icons
  BASE ${PROJECT_SOURCE_DIR}/res
  FILES ${PROJECT_SOURCE_DIR}/res/inkferry.svg ${PROJECT_SOURCE_DIR}/res/inkferry-16.png
        ${PROJECT_SOURCE_DIR}/res/inkferry-48.png)
target_link_libraries(inkferry PRIVATE inkferry_window)
inkferry_warnings(inkferry)
install(TARGETS inkferry RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/tests/window/CMakeLists.txt)
  include(${CMAKE_CURRENT_LIST_DIR}/tests/window/CMakeLists.txt)
endif()
