/*
 * Converts a puzzle record between bytes and PuzzleRecord, and makes and checks the picture
 * headers it carries. Fields lie one after another with no tags or offsets, so reading depends
 * wholly on order: a field added, moved or resized in a read function needs the same change in its
 * write function. The profile and the picture header have their own pair of helpers, called at
 * their place in the record.
 */
#include "PuzzleRecord.h"

#include "PuzzleErrors.h"

namespace puzzle {

namespace {

constexpr std::size_t kHeaderBytes = 40;

// Nine 32-bit and two 16-bit fields make up the 40 bytes. biSize is kept as stored and has no say
// in how many bytes are read.
BitmapInfoHeader ReadHeader(ArchiveReader& ar) {
    // Take the 40 bytes at once: a header cut short is an end-of-file error.
    std::uint8_t raw[kHeaderBytes];
    ar.ReadBytes(raw, kHeaderBytes);
    ArchiveReader r(raw, kHeaderBytes);
    BitmapInfoHeader h;
    h.biSize = r.ReadU32();
    h.biWidth = r.ReadI32();
    h.biHeight = r.ReadI32();
    h.biPlanes = r.ReadU16();
    h.biBitCount = r.ReadU16();
    h.biCompression = r.ReadU32();
    h.biSizeImage = r.ReadU32();
    h.biXPelsPerMeter = r.ReadI32();
    h.biYPelsPerMeter = r.ReadI32();
    h.biClrUsed = r.ReadU32();
    h.biClrImportant = r.ReadU32();
    return h;
}

void WriteHeader(ArchiveWriter& ar, const BitmapInfoHeader& h) {
    ar.WriteU32(h.biSize);
    ar.WriteI32(h.biWidth);
    ar.WriteI32(h.biHeight);
    ar.WriteU16(h.biPlanes);
    ar.WriteU16(h.biBitCount);
    ar.WriteU32(h.biCompression);
    ar.WriteU32(h.biSizeImage);
    ar.WriteI32(h.biXPelsPerMeter);
    ar.WriteI32(h.biYPelsPerMeter);
    ar.WriteU32(h.biClrUsed);
    ar.WriteU32(h.biClrImportant);
}

AuthorProfile ReadProfile(ArchiveReader& ar) {
    AuthorProfile p;
    // The loops run over the arrays' own sizes (6, 2 and 3 values), so resizing an array in
    // AuthorProfile changes the record layout.
    for (auto& v : p.switches) v = ar.ReadI32();
    for (auto& v : p.flags) v = ar.ReadI32();
    p.unset = ar.ReadI32();
    p.number = ar.ReadI32();
    p.text = ar.ReadString();
    p.choice = ar.ReadI32();
    p.seconds = ar.ReadU32();
    for (auto& v : p.counters) v = ar.ReadI32();
    p.userName = ar.ReadString();
    p.lastText = ar.ReadString();
    return p;
}

void WriteProfile(ArchiveWriter& ar, const AuthorProfile& p) {
    for (auto v : p.switches) ar.WriteI32(v);
    for (auto v : p.flags) ar.WriteI32(v);
    ar.WriteI32(p.unset);
    ar.WriteI32(p.number);
    ar.WriteString(p.text);
    ar.WriteI32(p.choice);
    ar.WriteU32(p.seconds);
    for (auto v : p.counters) ar.WriteI32(v);
    ar.WriteString(p.userName);
    ar.WriteString(p.lastText);
}

}  // namespace

PuzzleRecord ReadPuzzleRecord(ArchiveReader& ar) {
    PuzzleRecord r;
    r.sourcePath = ar.ReadString();
    r.title = ar.ReadString();
    r.thirdText = ar.ReadString();
    // The stream length is read long before the stream itself, which comes last, after the
    // profile, the texts and the header.
    r.firstNumber = ar.ReadU32();
    r.pieces = ar.ReadI32();
    r.streamLength = ar.ReadU32();
    r.profile = ReadProfile(ar);
    r.message = ar.ReadString();
    r.fontFace = ar.ReadString();
    r.textColor = ar.ReadU32();
    r.bold = ar.ReadI32();
    r.italic = ar.ReadI32();
    r.spare = ar.ReadI32();
    r.header = ReadHeader(ar);
    // Never more than the record holds, whatever length it claims.
    r.stream = ar.ReadAvailable(r.streamLength);
    return r;
}

void WritePuzzleRecord(ArchiveWriter& ar, const PuzzleRecord& r) {
    ar.WriteString(r.sourcePath);
    ar.WriteString(r.title);
    ar.WriteString(r.thirdText);
    ar.WriteU32(r.firstNumber);
    ar.WriteI32(r.pieces);
    // The length comes from the bytes held, not from r.streamLength. A record that claimed
    // 0xFFFFFFFF but held 10 bytes is written back with a length of 10.
    ar.WriteU32(static_cast<std::uint32_t>(r.stream.size()));
    WriteProfile(ar, r.profile);
    ar.WriteString(r.message);
    ar.WriteString(r.fontFace);
    ar.WriteU32(r.textColor);
    ar.WriteI32(r.bold);
    ar.WriteI32(r.italic);
    ar.WriteI32(r.spare);
    WriteHeader(ar, r.header);
    ar.WriteBytes(r.stream.data(), r.stream.size());
}

std::string PictureHeaderProblem(const BitmapInfoHeader& h) {
    if (h.biBitCount != 24) return "picture is not 24 bits per pixel";
    if (h.biCompression != 0) return "picture is compressed";
    // This must come before the size sum: a negative width or height cast to unsigned would turn
    // into a huge number.
    if (h.biWidth <= 0 || h.biHeight <= 0) return "picture width or height is not positive";
    // Worked out in 64 bits, so a large product is not cut down to one that passes. For 800 x 600
    // the stride is 2400 and need is 1440000.
    const std::uint64_t need =
        static_cast<std::uint64_t>(DibStride24(h.biWidth)) * static_cast<std::uint64_t>(h.biHeight);
    if (need > kMaxPictureBytes || h.biSizeImage > kMaxPictureBytes) return "picture is too large";
    // A larger image size is accepted, a smaller one would leave the last rows without room.
    if (h.biSizeImage < need) return "picture image size is smaller than its rows";
    return {};
}

// The arguments are not checked, so the caller passes sizes that PictureHeaderProblem accepts. For
// 3 x 2 a row is 9 bytes, padded to 12, and biSizeImage is 24.
BitmapInfoHeader MakePictureHeader(std::int32_t width, std::int32_t height) {
    BitmapInfoHeader h;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = 0;
    h.biSizeImage = static_cast<std::uint32_t>(DibStride24(width) * height);
    return h;
}

}  // namespace puzzle
