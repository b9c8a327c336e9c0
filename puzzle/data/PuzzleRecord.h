// The puzzle record: every field in stream order, read and written by the
// same two functions so the layout lives in one place. The saver keeps only
// some of the fields (see CPuzzle::LoadPuzzle); the authoring tool writes
// and shows all of them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Archive.h"
#include "PuzzleTypes.h"

namespace puzzle {

// The authoring tool's own profile of its user, stored inside the record.
// The saver gives its fields no meaning; the values here are the ones a
// fresh profile carries.
struct AuthorProfile {
    std::int32_t switches[6] = {1, 1, 1, 1, 1, 1};
    std::int32_t flags[2] = {0, 0};
    std::int32_t unset = 0;  // left alone by the profile's constructor
    std::int32_t number = 0;
    RecordText text;
    std::int32_t choice = -1;
    std::uint32_t seconds = 300;
    std::int32_t counters[3] = {0, 0, 0};
    RecordText userName;
    RecordText lastText;
};

struct PuzzleRecord {
    RecordText sourcePath;  // the puzzle file the saver was built from
    RecordText title;
    RecordText thirdText;
    std::uint32_t firstNumber = 0;
    std::int32_t pieces = 20;
    std::uint32_t streamLength = 0;  // as stored; `stream` may hold fewer bytes when the record is cut short
    AuthorProfile profile;
    RecordText message;
    RecordText fontFace;
    ColorRef textColor = 0;
    std::int32_t bold = 0;
    std::int32_t italic = 0;
    std::int32_t spare = 0;
    BitmapInfoHeader header;
    std::vector<std::uint8_t> stream;  // the JPEG stream
};

// Reads one record. Every field up to and including the picture header must
// be complete (PuzzleEndOfFileError otherwise); the stream holds whatever
// part of its stored length is present.
PuzzleRecord ReadPuzzleRecord(ArchiveReader& ar);

// Writes one record; the stored stream length is stream.size().
void WritePuzzleRecord(ArchiveWriter& ar, const PuzzleRecord& record);

// The largest picture the saver holds: its pixel buffer, in bytes.
inline constexpr std::uint32_t kMaxPictureBytes = 128u * 1024u * 1024u;

// Empty when the saver can hold and draw the picture the header describes:
// 24 bits per pixel, uncompressed, positive width and height (rows stored
// bottom-up), an image size of at least stride x height and no more than
// kMaxPictureBytes. Otherwise the reason it cannot.
std::string PictureHeaderProblem(const BitmapInfoHeader& header);

// A header for a width x height picture as the saver expects it.
BitmapInfoHeader MakePictureHeader(std::int32_t width, std::int32_t height);

}  // namespace puzzle
