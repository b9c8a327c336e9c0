# unitSettings: the settings record and its INI store.
saver_library(vistello_settings SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/unitSettings.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/IniFile.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/IniEncoding.cpp)

saver_native_test(vistello_settings_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/settings_test.cpp
  LIBS vistello_settings)

saver_benchmark(vistello_settings_benchmark
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/settings_benchmark.cpp
  LIBS vistello_settings)

if(WIN32)
  # The file's place on Windows: the Windows directory, or the per-user
  # VirtualStore copy when that cannot be written.
  add_library(vistello_settings_win32 STATIC ${CMAKE_CURRENT_SOURCE_DIR}/win32/SettingsLocation.cpp)
  target_include_directories(vistello_settings_win32 PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(vistello_settings_win32 PUBLIC vistello_settings savers_base_win32 shell32 ole32 uuid)
  saver_warnings(vistello_settings_win32)

  # Shares the Wine prefix's Windows directory with the end-to-end tests.
  saver_wine_test(vistello_settings_wine_test DISPLAY
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/settings_wine_test.cpp
    LIBS vistello_settings_win32)
endif()

saver_fuzz_target(vistello_ini_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/ini_fuzz.cpp
  LIBS vistello_settings
  CORPUS tests/fuzz/ini_corpus
  SECONDS 20)
