# The settings record and its file: QtCore only.
inkferry_library(inkferry_settings
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PageSettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsFile.cpp
  LIBS Qt6::Core)

inkferry_test(settings_record_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/record/PageSettingsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/record/SettingsFileTest.cpp
  LIBS inkferry_settings)
