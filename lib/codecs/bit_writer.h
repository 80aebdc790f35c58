// The deflate stream's bit writer: bits go out least significant first into
// the end of a string, eight bytes stored at a time. Inline, as the block
// writer puts every code through it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace codecs::deflate {

// Words are stored with memcpy as little-endian: the first byte in memory is
// the low byte.
static_assert(std::endian::native == std::endian::little, "the bit writer stores words as little-endian");

// Writes into out from its current end; room is made by Reserve, and Finish
// cuts out to what was written. A copy may stand in for the writer for a
// while and be assigned back.
class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(&out), buffer_(out.data()), used_(out.size()) {}

    // Room for at least `bytes` more bytes of output.
    void Reserve(std::size_t bytes) {
        const std::size_t needed = used_ + bytes + 8;  // Put stores eight bytes at a time
        if (out_->size() < needed) out_->resize(std::max(needed, 2 * out_->size()));
        buffer_ = out_->data();
    }

    // The low `count` bits of value (count <= 32).
    void Put(std::uint32_t value, int count) {
        bits_ |= static_cast<std::uint64_t>(value) << count_;
        count_ += count;
        if (count_ >= 32) {
            // Little-endian: the low four bytes are the next 32 bits.
            const std::uint64_t word = bits_;
            std::memcpy(buffer_ + used_, &word, 8);
            used_ += 4;
            bits_ >>= 32;
            count_ -= 32;
        }
    }

    // The low `count` bits of value (count <= 64), in two Puts where
    // they are more than one takes.
    void PutWide(std::uint64_t value, int count) {
        if (count > 32) [[unlikely]] {
            Put(static_cast<std::uint32_t>(value), 32);
            value >>= 32;
            count -= 32;
        }
        Put(static_cast<std::uint32_t>(value), count);
    }

    // Pads with zero bits to a whole byte and writes out what is held.
    void Align() {
        Reserve(8);
        for (; count_ > 0; count_ -= 8) {
            buffer_[used_++] = static_cast<char>(bits_ & 0xFF);
            bits_ >>= 8;
        }
        bits_ = 0;
        count_ = 0;
    }

    // Bytes as they are, from a byte boundary.
    void PutBytes(std::string_view bytes) {
        Align();
        Reserve(bytes.size());
        std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }

    void Finish() {
        Align();
        out_->resize(used_);
    }

private:
    std::string* out_;
    char* buffer_;  // out's bytes, as of the last Reserve
    std::size_t used_;
    std::uint64_t bits_ = 0;
    int count_ = 0;
};

}  // namespace codecs::deflate
