# Entry, command-line dispatch and the full-screen slideshow form.
#   vistello_saver   platform-free: dispatch, display styles and motion, caption
#                    layout, input rules and the close decision
#   vistello_scr     the screen saver itself (Windows build): vistello.scr
saver_library(vistello_saver SOURCES
  CommandLine.cpp
  SaverShow.cpp
  SaverInput.cpp
  LIBS vistello_pictures)

saver_native_test(vistello_saver_test
  SOURCES tests/CommandLineTest.cpp tests/SaverShowTest.cpp tests/SaverInputTest.cpp
  LIBS vistello_saver)

if(WIN32)
  # The icon is drawn by a script at build time; the resource script picks it
  # up from the build tree.
  set(vistello_icon ${CMAKE_CURRENT_BINARY_DIR}/vistello.ico)
  add_custom_command(OUTPUT ${vistello_icon}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/win32/make_icon.py ${vistello_icon}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/win32/make_icon.py
    COMMENT "Drawing the slideshow icon")
  set_source_files_properties(win32/vistello.rc PROPERTIES
    OBJECT_DEPENDS "${vistello_icon};${CMAKE_CURRENT_SOURCE_DIR}/win32/vistello.manifest")

  add_executable(vistello_scr WIN32
    win32/SaverMain.cpp
    win32/SaverForm.cpp
    win32/SaverCanvasGdi.cpp
    win32/MonitorShows.cpp
    win32/CloseQueryWin32.cpp
    win32/vistello.rc)
  set_target_properties(vistello_scr PROPERTIES OUTPUT_NAME vistello SUFFIX .scr)
  target_include_directories(vistello_scr PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/win32)
  target_compile_definitions(vistello_scr PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
  target_include_directories(vistello_scr PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(vistello_scr PRIVATE
    vistello_saver vistello_prepare vistello_pictures_win32 vistello_pictures vistello_settings_win32
    vistello_settings vistello_miscutils cover_windows gdi32 user32 advapi32 shell32 comctl32 ole32)
  saver_warnings(vistello_scr)
endif()

if(WIN32)
  # Windows-side state for the end-to-end tests (task bar, message texts).
  add_executable(saverprobe tests/e2e/saverprobe.cpp)
  target_link_options(saverprobe PRIVATE -mconsole)
  saver_warnings(saverprobe)
  saver_e2e_test(vistello_saver_e2e SCRIPT tests/e2e/saver_e2e.py)
  saver_e2e_test(vistello_library_e2e SCRIPT tests/e2e/library_e2e.py)
endif()

if(WIN32)
  saver_wine_test(vistello_saver_canvas_wine_test
    SOURCES win32/tests/SaverCanvasWineTest.cpp win32/SaverCanvasGdi.cpp
    LIBS vistello_saver vistello_pictures savers_base_win32 gdi32 user32)
  target_include_directories(vistello_saver_canvas_wine_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/win32)

  # Changes the prefix's desktop key for a moment; shares the prefix with the
  # end-to-end tests, so it takes the display lock too.
  saver_wine_test(vistello_close_query_wine_test DISPLAY
    SOURCES win32/tests/CloseQueryWineTest.cpp win32/CloseQueryWin32.cpp
    LIBS vistello_saver vistello_miscutils advapi32)
  target_include_directories(vistello_close_query_wine_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/win32)
endif()

saver_fuzz_target(vistello_dispatch_fuzz
  SOURCES tests/fuzz/DispatchFuzz.cpp
  LIBS vistello_saver
  CORPUS tests/fuzz/corpus-dispatch
  SECONDS 20)
