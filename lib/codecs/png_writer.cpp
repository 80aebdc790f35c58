// PNG encoding of the surface: signature, IHDR, PLTE, the record's iTXt and
// tEXt chunks when there is a record, one IDAT of the surface's 4-bit rows as
// unfiltered scanlines in a zlib stream of our own, IEND.
// Each chunk is written in place at the end of the file and closed with its
// length and CRC.
#include "codecs/png_writer.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "base/present_memory.h"
#include "codecs/crc32.h"
#include "codecs/deflate.h"
#include "codecs/run_record_text.h"

namespace codecs {
namespace {

constexpr int kBitDepth = 4;
constexpr int kIndexedColour = 3;
// A scanline: the filter byte 0 (none), then the packed row.
constexpr std::size_t kScanlineBytes = 1 + raster::kPackedRowBytes;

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
    AppendBigEndian(data, raster::kSurfaceWidth);
    AppendBigEndian(data, raster::kSurfaceHeight);
    data += static_cast<char>(kBitDepth);
    data += static_cast<char>(kIndexedColour);
    data += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
    return data;
}

// The picture's rows laid out as PNG's scanlines, each after its filter
// byte (0, left as it is).
void LayOutScanlines(const raster::Surface& picture, std::uint8_t* scanlines) {
    for (int y = 0; y < raster::kSurfaceHeight; ++y) {
        const std::uint8_t* row = picture.PackedRow(y);
        std::copy(row, row + raster::kPackedRowBytes, scanlines + y * kScanlineBytes + 1);
    }
}

std::string Palette() {
    std::string data;
    for (const raster::Rgb& rgb : raster::kPalette) {
        data += static_cast<char>(rgb.red);
        data += static_cast<char>(rgb.green);
        data += static_cast<char>(rgb.blue);
    }
    return data;
}

// The record as international text: the keyword, no compression (flag and
// method 0), no language tag or translated keyword, the UTF-8 text.
std::string RecordText(const base::RunRecord& record) {
    std::string data(kPngRecordKeyword);
    data += std::string(5, '\0');  // the keyword's end, the flag, the method, the two empty texts' ends
    data += RunRecordText(record);
    return data;
}

}  // namespace

std::string EncodePng(const raster::Surface& picture, const base::RunRecord* record) {
    std::string png(kPngSignature);
    AppendChunk(png, "IHDR", Header());
    AppendChunk(png, "PLTE", Palette());
    if (record != nullptr) {
        AppendChunk(png, "iTXt", RecordText(*record));
        AppendChunk(png, "tEXt", std::string("Software") + '\0' + SoftwareName(*record));
    }
    const std::size_t idat = BeginChunk(png, "IDAT");
    const base::PresentMemory scanlines(kScanlineBytes * raster::kSurfaceHeight);  // zero: every filter byte 0
    LayOutScanlines(picture, scanlines.data());
    AppendZlibStream(png, {reinterpret_cast<const char*>(scanlines.data()), scanlines.size()}, kScanlineBytes);
    EndChunk(png, idat);
    AppendChunk(png, "IEND", "");
    return png;
}

}  // namespace codecs
