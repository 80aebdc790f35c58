// The PNG decoder of the tests, over zlib's inflate and CRC.
#include "png_decoder.h"

#include <zlib.h>

namespace testing_support {
namespace {

// Checks a PNG against one fixed layout and unpacks its pixels. The chunk walk verifies the CRCs
// while it gathers header, palette and compressed data. Once it has ended exactly at the last
// byte, the header is compared, the data inflated into a buffer of known size, and the packed
// pixels spread to one index each.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr std::size_t kRowBytes = 1 + kWidth / 2;  // the filter byte, then two pixels a byte

std::uint32_t BigEndian(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

std::optional<DecodedPng> DecodePng(std::string_view png) {
    if (png.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) return std::nullopt;
    DecodedPng decoded;
    std::string header, compressed;
    std::size_t at = 8;
    bool ended = false;
    while (!ended && at + 12 <= png.size()) {
        const std::uint32_t length = BigEndian(png, at);
        if (length > png.size() - at - 12) return std::nullopt;
        const std::string_view type = png.substr(at + 4, 4);
        const std::string_view data = png.substr(at + 8, length);
        const auto* typeAndData = reinterpret_cast<const Bytef*>(png.data() + at + 4);
        if (crc32(0, typeAndData, length + 4) != BigEndian(png, at + 8 + length)) return std::nullopt;
        if (type == "IHDR") header = data;
        if (type == "PLTE") decoded.palette = data;
        if (type == "IDAT") compressed += data;
        if (type == "iTXt" || type == "tEXt") decoded.texts.emplace_back(type, data);
        ended = type == "IEND";
        at += 12 + length;
    }
    if (!ended || at != png.size()) return std::nullopt;
    if (header != std::string("\0\0\x02\x80\0\0\x01\xE0\x04\x03\0\0\0", 13)) return std::nullopt;
    std::string raw(kRowBytes * kHeight, '\0');
    uLongf size = raw.size();
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(compressed.data()),
                   compressed.size()) != Z_OK ||
        size != raw.size()) {
        return std::nullopt;
    }
    decoded.pixels.reserve(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        const char* row = raw.data() + y * kRowBytes;
        if (row[0] != 0) return std::nullopt;
        for (int x = 0; x < kWidth; ++x) {
            const auto byte = static_cast<unsigned char>(row[1 + x / 2]);
            decoded.pixels.push_back(x % 2 == 0 ? byte >> 4 : byte & 0xF);
        }
    }
    return decoded;
}

std::string WithoutTextChunks(std::string_view png) {
    std::string kept(png.substr(0, 8));
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t size = 12 + BigEndian(png, at);
        const std::string_view type = png.substr(at + 4, 4);
        if (type != "iTXt" && type != "tEXt") kept += png.substr(at, size);
        at += size;
    }
    return kept;
}

}  // namespace testing_support
