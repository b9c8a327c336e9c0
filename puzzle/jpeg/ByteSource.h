// Buffered byte input with a little push-back room, abstract over where the
// bytes come from.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "JpegError.h"

namespace Ostrel {

class ByteSource {
public:
    static constexpr std::size_t kBufferSize = 1024;
    // Refills start this far into the buffer so that bytes can be pushed back.
    // At a restart marker the bit reader may have to give back, after a
    // refill, the up to eight bytes it read ahead, each a stuffed 0xFF 0x00 at
    // worst (seven when it also put back a marker's 0xFF).
    static constexpr std::size_t kPushBackRoom = 16;

    ByteSource();
    virtual ~ByteSource();
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // Next byte; throws Error when the data has ended.
    std::uint8_t readByte() {
        if (position_ == end_ && !refill()) throw Error();
        return *position_++;
    }
    // Two bytes, most significant first.
    std::uint16_t readWord() {
        const unsigned high = readByte();
        return static_cast<std::uint16_t>((high << 8) | readByte());
    }
    // Puts one byte back in front of the unread data; throws Error when there
    // is no room left before the current position.
    void unreadByte(std::uint8_t byte) {
        if (position_ <= buffer_.get()) throw Error();
        *--position_ = byte;
    }

    // Direct access for the bit reader's fast path: the bytes already buffered.
    const std::uint8_t* cursor() const { return position_; }
    std::size_t buffered() const { return static_cast<std::size_t>(end_ - position_); }
    void skipBuffered(std::size_t count) { position_ += count; }
    // Refills an empty buffer; false (and nothing buffered) when the data has
    // ended. Never throws.
    bool refill();

protected:
    // Delivers up to capacity bytes at destination; 0 means the data has ended.
    virtual std::size_t fill(std::uint8_t* destination, std::size_t capacity) = 0;

private:
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::uint8_t* position_;
    std::uint8_t* end_;
};

// Finds the next marker: skips bytes up to a 0xFF, then any further 0xFF; a
// following 0x00 is no marker and the search goes on. Returns the marker code.
std::uint8_t findMarker(ByteSource& source);

// Reads from a memory block that it does not own.
class MemoryByteSource final : public ByteSource {
public:
    MemoryByteSource(const std::uint8_t* data, std::size_t length) : data_(data), length_(length) {}

protected:
    std::size_t fill(std::uint8_t* destination, std::size_t capacity) override;

private:
    const std::uint8_t* data_;
    std::size_t length_;
    std::size_t delivered_ = 0;
};

}  // namespace Ostrel
