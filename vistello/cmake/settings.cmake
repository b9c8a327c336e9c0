# unitSettings: the settings record and its INI store.
saver_library(vistello_settings SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/unitSettings.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/IniFile.cpp)
