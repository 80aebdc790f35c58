// PNG encoding of the surface with zlib: signature, IHDR, PLTE, one IDAT of
// unfiltered 4-bit rows, IEND.
#include "png_writer.h"

#include <zlib.h>

#include <cstdint>
#include <string_view>

namespace screen {
namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
constexpr int kBitDepth = 4;
constexpr int kIndexedColour = 3;
constexpr int kRowBytes = 1 + kSurfaceWidth / 2;  // filter byte, two pixels a byte

void AppendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void AppendChunk(std::string& out, std::string_view type, std::string_view data) {
    AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out += type;
    out += data;
    const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + typeAt);
    AppendBigEndian(out, static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(out.size() - typeAt))));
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

// The rows as PNG filters them, each with filter type 0 (none).
std::string Scanlines(const Surface& picture) {
    const std::vector<std::uint8_t>& pixels = picture.Pixels();
    std::string raw(static_cast<std::size_t>(kRowBytes) * kSurfaceHeight, '\0');
    for (int y = 0; y < kSurfaceHeight; ++y) {
        const std::uint8_t* row = pixels.data() + y * kSurfaceWidth;
        char* out = raw.data() + y * kRowBytes + 1;
        for (int x = 0; x < kSurfaceWidth; x += 2) {
            out[x / 2] = static_cast<char>((row[x] << 4) | row[x + 1]);
        }
    }
    return raw;
}

// zlib's fastest level: a chart is long runs of one colour, which pack to a
// few kilobytes at any level, and the fastest takes a thirtieth of the time
// of the best.
std::string Deflate(const std::string& raw) {
    uLongf size = compressBound(raw.size());
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
              reinterpret_cast<const Bytef*>(raw.data()), raw.size(), Z_BEST_SPEED);
    packed.resize(size);
    return packed;
}

}  // namespace

std::string EncodePng(const Surface& picture) {
    std::string png(kSignature);
    AppendChunk(png, "IHDR", Header());
    AppendChunk(png, "PLTE", Palette());
    AppendChunk(png, "IDAT", Deflate(Scanlines(picture)));
    AppendChunk(png, "IEND", "");
    return png;
}

}  // namespace screen
