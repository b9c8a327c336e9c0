/*
 * Keeps a 1024-byte window on a byte stream, refilled through the virtual fill once its bytes are
 * used up, and searches that stream for JPEG markers. A memory block is served as successive
 * copied slices.
 */
#include "ByteSource.h"

#include <algorithm>
#include <cstring>

namespace Ostrel {

ByteSource::ByteSource() : buffer_(new std::uint8_t[kBufferSize]), position_(buffer_.get()), end_(buffer_.get()) {}

ByteSource::~ByteSource() = default;

bool ByteSource::refill() {
    std::uint8_t* const start = buffer_.get();
    std::uint8_t* destination = start + kPushBackRoom;
    // When the old data ended before offset 16, as at the first refill, new data starts at 0 with
    // capacity 1024; otherwise it starts at 16 with 1008.
    if (end_ < destination) destination = start;
    const std::size_t capacity = static_cast<std::size_t>(start + kBufferSize - destination);
    const std::size_t delivered = std::min(fill(destination, capacity), capacity);
    position_ = destination;
    end_ = destination + delivered;
    return delivered > 0;
}

std::uint8_t findMarker(ByteSource& source) {
    for (;;) {
        while (source.readByte() != 0xFF) {
        }
        std::uint8_t code;
        do {
            code = source.readByte();
        } while (code == 0xFF);
        if (code != 0x00) return code;
    }
}

std::size_t MemoryByteSource::fill(std::uint8_t* destination, std::size_t capacity) {
    const std::size_t count = std::min(capacity, length_ - delivered_);
    if (count > 0) std::memcpy(destination, data_ + delivered_, count);
    delivered_ += count;
    return count;
}

}  // namespace Ostrel
