# Options dialog, about box, preview and password change.
#   vistello_dialogs   platform-free: the dialog's control values and their
#                      mapping, the directory list, messages, the preview's
#                      icon path and the password-change sequence
#   Win32 sources are added to vistello.scr.
saver_library(vistello_dialogs
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/SettingsDialogModel.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/PreviewAnimation.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/PasswordChange.cpp
  LIBS vistello_settings vistello_miscutils)

saver_native_test(vistello_dialogs_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/dialogs_test.cpp
  LIBS vistello_dialogs)

if(WIN32 AND TARGET vistello_scr)
  target_sources(vistello_scr PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/Modes.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/formSettings.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/formAbout.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/FormHelpers.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/ShellOpen.cpp)
  target_link_libraries(vistello_scr PRIVATE vistello_dialogs comctl32 comdlg32 shell32 ole32 gdi32)
endif()

if(WIN32 AND TARGET vistello_scr)
  # Works the dialog's controls from outside for the end-to-end test.
  add_executable(dialogdriver ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/dialogdriver.cpp)
  target_include_directories(dialogdriver PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/win32)
  target_link_options(dialogdriver PRIVATE -mconsole)
  saver_warnings(dialogdriver)
  saver_e2e_test(vistello_dialogs_e2e SCRIPT tests/e2e/dialogs_e2e.py)
endif()

if(WIN32 AND TARGET vistello_scr)
  # Every text of the options dialog and the about box fits its control, at
  # the test prefix's 96 DPI and, in a prefix of its own, at 192.
  saver_wine_test(vistello_dialog_fit_wine_test DISPLAY
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/DialogFitWineTest.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/win32/formSettings.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/win32/formAbout.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/win32/FormHelpers.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/win32/ShellOpen.cpp
    LIBS vistello_dialogs vistello_pictures vistello_settings_win32 vistello_settings vistello_miscutils
         comctl32 comdlg32 shell32 ole32 gdi32 user32)
  target_include_directories(vistello_dialog_fit_wine_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/win32)
  target_compile_definitions(vistello_dialog_fit_wine_test PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
  add_test(NAME vistello_dialog_fit_192dpi
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/hidpi-run ${CMAKE_BINARY_DIR} 1920x1080 192
                   $<TARGET_FILE:vistello_dialog_fit_wine_test>)
  set_tests_properties(vistello_dialog_fit_192dpi PROPERTIES LABELS "wine;hidpi" TIMEOUT 400)
endif()
