// PNG encoding of the surface: signature, IHDR, PLTE, one IDAT of the
// surface's own unfiltered 4-bit scanlines in a zlib stream of our own, IEND.
#include "png_writer.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "deflate.h"

namespace screen {
namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
constexpr int kBitDepth = 4;
constexpr int kIndexedColour = 3;

// The CRC-32 of PNG chunks (reflected polynomial 0xEDB88320), a byte at a
// time from a table made at compile time.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

void AppendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void AppendChunk(std::string& out, std::string_view type, std::string_view data) {
    AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out += type;
    out += data;
    AppendBigEndian(out, Crc32(std::string_view(out).substr(typeAt)));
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
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char byte : bytes) crc = kCrcTable[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::string EncodePng(const Surface& picture) {
    std::string png(kSignature);
    AppendChunk(png, "IHDR", Header());
    AppendChunk(png, "PLTE", Palette());
    AppendChunk(png, "IDAT", ZlibCompress(picture.Scanlines(), kScanlineBytes));
    AppendChunk(png, "IEND", "");
    return png;
}

}  // namespace screen
