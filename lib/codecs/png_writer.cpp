// PNG encoding of the surface: signature, IHDR, PLTE, one IDAT of the
// surface's own unfiltered 4-bit scanlines in a zlib stream of our own, IEND.
// Each chunk is written in place at the end of the file and closed with its
// length and CRC.
#include "codecs/png_writer.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "codecs/deflate.h"

namespace screen {
namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
constexpr int kBitDepth = 4;
constexpr int kIndexedColour = 3;

// The CRC-32 of PNG chunks (reflected polynomial 0xEDB88320), eight bytes at
// a time: table k gives the CRC of a byte followed by k zero bytes, all made
// at compile time.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;
constexpr CrcTables kCrcTables = [] {
    CrcTables tables{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (std::uint32_t n = 0; n < 256; ++n) {
            const std::uint32_t c = tables[k - 1][n];
            tables[k][n] = tables[0][c & 0xFF] ^ (c >> 8);
        }
    }
    return tables;
}();

// Words are read with memcpy, the first byte in memory the low one.
static_assert(std::endian::native == std::endian::little, "the CRC reads words as little-endian");

void AppendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// Opens a chunk at the end of out: a length to be filled in, and the type.
// Returns where the length is.
std::size_t BeginChunk(std::string& out, std::string_view type) {
    const std::size_t lengthAt = out.size();
    AppendBigEndian(out, 0);
    out += type;
    return lengthAt;
}

// Closes the chunk begun at lengthAt, whose data is all that follows its
// type: fills in the length and appends the CRC.
void EndChunk(std::string& out, std::size_t lengthAt) {
    const auto length = static_cast<std::uint32_t>(out.size() - lengthAt - 8);
    for (int i = 0; i < 4; ++i) out[lengthAt + i] = static_cast<char>((length >> (24 - 8 * i)) & 0xFF);
    AppendBigEndian(out, Crc32(std::string_view(out).substr(lengthAt + 4)));
}

void AppendChunk(std::string& out, std::string_view type, std::string_view data) {
    const std::size_t lengthAt = BeginChunk(out, type);
    out += data;
    EndChunk(out, lengthAt);
}

std::string Header() {
    std::string data;
    AppendBigEndian(data, kSurfaceWidth);
    AppendBigEndian(data, kSurfaceHeight);
    data += static_cast<char>(kBitDepth);
    data += static_cast<char>(kIndexedColour);
    data += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
    return data;
}

std::string Palette() {
    std::string data;
    for (const Rgb& rgb : kPalette) {
        data += static_cast<char>(rgb.red);
        data += static_cast<char>(rgb.green);
        data += static_cast<char>(rgb.blue);
    }
    return data;
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
    const auto& t = kCrcTables;
    std::uint32_t crc = 0xFFFFFFFFu;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    for (; left >= 8; left -= 8, p += 8) {
        std::uint32_t low, high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + 4, 4);
        low ^= crc;
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
              t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (; left > 0; --left, ++p) crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::string EncodePng(const Surface& picture) {
    std::string png(kSignature);
    AppendChunk(png, "IHDR", Header());
    AppendChunk(png, "PLTE", Palette());
    const std::size_t idat = BeginChunk(png, "IDAT");
    AppendZlibStream(png, picture.Scanlines(), kScanlineBytes);
    EndChunk(png, idat);
    AppendChunk(png, "IEND", "");
    return png;
}

}  // namespace screen
