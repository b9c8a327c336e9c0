// A TIFF block, the body of an EXIF segment: its header names the byte order
// of every number in it. The readers of the orientation and of the photo's
// facts walk it with these reads and check each offset against size_ first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace savers {

class TiffBlock {
public:
    TiffBlock(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {
        if (size_ >= 8 && std::memcmp(data_, "II", 2) == 0)
            little_ = true;
        else if (size_ < 8 || std::memcmp(data_, "MM", 2) != 0)
            return;
        valid_ = U16(2) == 42;
    }

    // A header of either byte order with TIFF's magic number.
    bool Valid() const { return valid_; }

protected:
    unsigned U16(std::size_t at) const {
        const unsigned a = data_[at], b = data_[at + 1];
        return little_ ? a | b << 8 : a << 8 | b;
    }
    std::size_t U32(std::size_t at) const {
        const std::size_t lo = U16(at + (little_ ? 0 : 2)), hi = U16(at + (little_ ? 2 : 0));
        return hi << 16 | lo;
    }

    const std::uint8_t* data_;
    std::size_t size_;

private:
    bool little_ = false;
    bool valid_ = false;
};

}  // namespace savers
