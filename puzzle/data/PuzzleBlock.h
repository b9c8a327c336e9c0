// The puzzle block appended behind the saver's executable image: the
// signature, one separator byte, then the puzzle record to the end of the
// file. Only the signature search finds it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace puzzle {

inline constexpr std::size_t kSignatureLength = 13;

// The signature text. The program keeps it masked and builds it at run time,
// so that its own copy never turns up in a search of its file.
std::string PuzzleSignature();

// Where the executable image stored in `data` ends: the end of the section
// data furthest into the file. 0 when `data` is not a PE file; never more
// than `size`.
std::size_t ExecutableImageEnd(const std::uint8_t* data, std::size_t size);

// The highest position p with lowest <= p <= size - 13 where the signature
// starts, comparing bytes exactly. Position 0 is never tested.
std::optional<std::size_t> FindLastSignature(const std::uint8_t* data, std::size_t size, std::size_t lowest);

// The position of the puzzle block's signature in a whole saver file: the
// highest match behind the executable image, if any.
std::optional<std::size_t> FindPuzzleBlock(const std::uint8_t* data, std::size_t size);

// The record bytes of an in-memory saver file (everything after the
// signature and its separator; empty when the signature ends the file).
// Throws PuzzleFileError when the file carries no block.
std::vector<std::uint8_t> ExtractPuzzleRecord(const std::vector<std::uint8_t>& file);

// Reads the file at `path` (the saver's own executable) and returns its
// record bytes. Throws PuzzleFileError when the file cannot be read or
// carries no block.
std::vector<std::uint8_t> LocatePuzzleBlock(const std::string& path);

// Reads a whole file; throws PuzzleFileError when it cannot.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

}  // namespace puzzle
