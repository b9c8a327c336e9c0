/*
 * Finds the record appended to an executable and returns its bytes. LocatePuzzleBlock reads the
 * whole file into memory, and ExtractPuzzleRecord has FindPuzzleBlock search it backwards for the
 * signature, with the end of the executable image as the lower limit. The search functions report
 * a miss through 0 or an empty optional; ExtractPuzzleRecord turns a missing block into
 * PuzzleFileError.
 */
#include "PuzzleBlock.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>

#include "PuzzleErrors.h"

namespace puzzle {

namespace {

// Each byte of the text XOR (0x5B + 17 * index).
constexpr std::uint8_t kMaskedSignature[kSignatureLength] = {0x1A, 0x19, 0x09, 0xE1, 0xEF, 0xDC, 0xA0,
                                                             0xAB, 0xB7, 0x9B, 0x73, 0x7F, 0x4C};

std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::string PuzzleSignature() {
    // A volatile start keeps the compiler from folding the text into a constant.
    volatile std::uint8_t start = 0x5B;
    std::uint8_t key = start;
    std::string text(kSignatureLength, '\0');
    // The key must wrap at 8 bits to match the masked table: at index 9 it is 0xF4, and adding 17
    // gives 0x05.
    for (std::size_t i = 0; i < kSignatureLength; ++i, key = static_cast<std::uint8_t>(key + 17)) {
        text[i] = static_cast<char>(kMaskedSignature[i] ^ key);
    }
    return text;
}

std::size_t ExecutableImageEnd(const std::uint8_t* data, std::size_t size) {
    // 0x40 bytes are the least that hold the four-byte header offset at 0x3C. The size test comes
    // first, so shorter data is not touched.
    if (size < 0x40 || data[0] != 'M' || data[1] != 'Z') return 0;
    // Offsets are kept in 64 bits so that sums of 32-bit values from the file cannot wrap past the
    // bounds checks.
    const std::uint64_t pe = Le32(data + 0x3C);
    // Signature and file header.
    if (pe + 24 > size || std::memcmp(data + pe, "PE\0\0", 4) != 0) return 0;
    const std::uint64_t sections = Le16(data + pe + 6);
    const std::uint64_t optionalSize = Le16(data + pe + 20);
    const std::uint64_t table = pe + 24 + optionalSize;
    // The whole section table, 40 bytes an entry, must lie inside the data before the loop reads
    // from it.
    if (table + 40 * sections > size) return 0;
    std::uint64_t end = table + 40 * sections;
    for (std::uint64_t i = 0; i < sections; ++i) {
        const std::uint8_t* s = data + table + 40 * i;
        const std::uint64_t rawSize = Le32(s + 16);
        const std::uint64_t rawPointer = Le32(s + 20);
        // Sections need not be stored in file order, hence the maximum. One without raw data takes
        // no room in the file, so its pointer is ignored.
        if (rawSize != 0) end = std::max(end, rawPointer + rawSize);
    }
    // A section may claim to reach past the data, so the result is cut to size.
    return static_cast<std::size_t>(std::min<std::uint64_t>(end, size));
}

std::optional<std::size_t> FindLastSignature(const std::uint8_t* data, std::size_t size, std::size_t lowest) {
    // Also keeps the unsigned size - kSignatureLength below from wrapping.
    if (size <= kSignatureLength) return std::nullopt;
    const std::string sig = PuzzleSignature();
    const auto* s = reinterpret_cast<const std::uint8_t*>(sig.data());
    // With a limit of 0 the test p >= lowest would hold for every unsigned p, and the countdown
    // would wrap instead of ending.
    lowest = std::max<std::size_t>(lowest, 1);
    for (std::size_t p = size - kSignatureLength; p >= lowest; --p) {
        if (data[p] == s[0] && std::memcmp(data + p + 1, s + 1, kSignatureLength - 1) == 0) return p;
    }
    return std::nullopt;
}

std::optional<std::size_t> FindPuzzleBlock(const std::uint8_t* data, std::size_t size) {
    return FindLastSignature(data, size, ExecutableImageEnd(data, size));
}

std::vector<std::uint8_t> ExtractPuzzleRecord(const std::vector<std::uint8_t>& file) {
    const std::optional<std::size_t> p = FindPuzzleBlock(file.data(), file.size());
    if (!p) throw PuzzleFileError("no puzzle block in the file");
    // A signature at 1000 covers 1000 to 1012, the separator is at 1013 and the record starts at
    // 1014.
    const std::size_t start = *p + kSignatureLength + 1;  // the separator is skipped, whatever it holds
    // Without this, a file ending at the signature would give a start beyond end() and an invalid
    // range.
    if (start >= file.size()) return {};
    return std::vector<std::uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(start), file.end());
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PuzzleFileError("cannot open " + path);
    in.seekg(0, std::ios::end);
    // tellg returns -1 on failure, which the next test catches.
    const std::streamoff length = in.tellg();
    if (length < 0) throw PuzzleFileError("cannot read " + path);
    // Matters where size_t is narrower than the stream offset: the casts below would cut the
    // length short.
    if (static_cast<std::uint64_t>(length) > std::numeric_limits<std::size_t>::max() / 2) {
        throw PuzzleFileError("file too large: " + path);
    }
    in.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    // A read that delivers fewer bytes than asked for fails the stream, so a partial file is not
    // returned. An empty file skips the read and gives an empty vector.
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        throw PuzzleFileError("cannot read " + path);
    }
    return bytes;
}

std::vector<std::uint8_t> LocatePuzzleBlock(const std::string& path) {
    return ExtractPuzzleRecord(ReadWholeFile(path));
}

}  // namespace puzzle
