# The settings dialog (Widgets), over the settings record.
if(NOT TARGET inkferry_settings)
  return()
endif()

inkferry_library(inkferry_settings_dialog
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CSettingDlg.h
    ${CMAKE_CURRENT_LIST_DIR}/CSettingDlg.cpp
    ${PROJECT_SOURCE_DIR}/res/CSettingDlg.ui
  LIBS inkferry_settings Qt6::Widgets)
set_target_properties(inkferry_settings_dialog PROPERTIES AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/res)

inkferry_test(inkferry_settings_dialog_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/dialog/CSettingDlgTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/dialog/WidgetTestMain.cpp
  LIBS inkferry_settings_dialog Qt6::Test)
