# Show driver: the cycle order, the timed waits and the bounded input poll.
saver_library(puzzle_sequence
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ShowInput.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ShowSequence.cpp
  LIBS puzzle_common)

saver_native_test(puzzle_sequence_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/ShowSequenceTests.cpp
  LIBS puzzle_sequence)
