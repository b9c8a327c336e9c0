// The failures of loading the puzzle at start-up. The saver's start-up
// catches PuzzleLoadError and ends with a failure status; nothing is shown.
#pragma once
#include <stdexcept>
#include <string>

namespace puzzle {

class PuzzleLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file cannot be read, carries no puzzle block, or its picture header
// describes a picture the saver cannot hold.
class PuzzleFileError : public PuzzleLoadError {
public:
    using PuzzleLoadError::PuzzleLoadError;
};

// The record ended before a field was complete.
class PuzzleEndOfFileError : public PuzzleLoadError {
public:
    PuzzleEndOfFileError() : PuzzleLoadError("puzzle record ends before a field is complete") {}
};

}  // namespace puzzle
