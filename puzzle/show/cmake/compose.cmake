# Frame composition: background tiling, the back-buffered redraw of the dirty
# area, the whole picture and the message. The Win32 text renderer is in win32/.
saver_library(puzzle_compose
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Compose.cpp ${CMAKE_CURRENT_SOURCE_DIR}/DocumentPieces.cpp
  LIBS puzzle_reveal puzzle_document)

# The fixed-advance text renderer for tests of anything that shows a message.
add_library(puzzle_compose_testing INTERFACE)
target_include_directories(puzzle_compose_testing INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/testing)
target_link_libraries(puzzle_compose_testing INTERFACE puzzle_compose puzzle_reveal_testing puzzle_document_testing)

saver_native_test(puzzle_compose_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/compose_tests.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/compose_engine_tests.cpp
  LIBS puzzle_compose puzzle_compose_testing)

saver_wine_test(puzzle_compose_wine_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/compose_tests.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/compose_engine_tests.cpp
  LIBS puzzle_compose puzzle_compose_testing)

saver_benchmark(puzzle_compose_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench/compose_bench.cpp
  LIBS puzzle_compose puzzle_compose_testing)

if(WIN32)
  saver_library(puzzle_compose_win32
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/win32/GdiText.cpp
    LIBS puzzle_compose savers_base_win32 gdi32 user32)
  target_include_directories(puzzle_compose_win32 PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/win32)
  saver_wine_test(puzzle_compose_win32_tests
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/compose_gdi_tests.cpp
    LIBS puzzle_compose_win32 puzzle_reveal_win32 puzzle_compose_testing)
endif()
