// The ZIP writer: little-endian headers around the entries' data, the
// compressed entries as raw deflate (the zlib stream without its header and
// checksum), each with the CRC-32 of its own bytes.
#include "codecs/zip_writer.h"

#include <cstdint>

#include "codecs/crc32.h"
#include "codecs/deflate.h"

namespace codecs {
namespace {

constexpr std::uint32_t kLocalHeader = 0x04034B50;
constexpr std::uint32_t kCentralHeader = 0x02014B50;
constexpr std::uint32_t kEndOfDirectory = 0x06054B50;
constexpr std::uint16_t kStoredMethod = 0;
constexpr std::uint16_t kDeflateMethod = 8;
constexpr std::uint16_t kVersionNeeded = 20;                 // 2.0: deflate and folders
constexpr std::uint16_t kDosTime = 0;                        // 00:00:00
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01
// The row length the deflate is told of. XML has no rows, and its matches at
// any row distance are few, but the matcher takes whole rows of literals a
// word at a time, so a row of a few words packs as well as any and is
// quickest (a byte-long one takes three times as long).
constexpr std::size_t kRowBytes = 32;
constexpr std::size_t kZlibHeaderBytes = 2, kZlibTrailerBytes = 4;

void Put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The fields local and central headers share, from the version needed to
// the extra field's length.
void PutCommon(std::string& out, const ZipEntry& entry, std::uint16_t method, std::uint32_t crc,
               std::size_t compressedSize) {
    Put16(out, kVersionNeeded);
    Put16(out, 0);  // no flags: the names are ASCII, the sizes known before the data
    Put16(out, method);
    Put16(out, kDosTime);
    Put16(out, kDosDate);
    Put32(out, crc);
    Put32(out, static_cast<std::uint32_t>(compressedSize));
    Put32(out, static_cast<std::uint32_t>(entry.data.size()));
    Put16(out, static_cast<std::uint32_t>(entry.name.size()));
    Put16(out, 0);  // no extra field
}

}  // namespace

std::string EncodeZip(const std::vector<ZipEntry>& entries) {
    std::string zip, directory;
    for (const ZipEntry& entry : entries) {
        const std::uint32_t crc = Crc32(entry.data);
        std::string compressed;
        if (!entry.stored) {
            const std::string stream = ZlibCompress(entry.data, kRowBytes);
            compressed = stream.substr(kZlibHeaderBytes, stream.size() - kZlibHeaderBytes - kZlibTrailerBytes);
        }
        const std::string& data = entry.stored ? entry.data : compressed;
        const std::uint16_t method = entry.stored ? kStoredMethod : kDeflateMethod;
        const auto offset = static_cast<std::uint32_t>(zip.size());
        Put32(zip, kLocalHeader);
        PutCommon(zip, entry, method, crc, data.size());
        zip += entry.name;
        zip += data;

        Put32(directory, kCentralHeader);
        Put16(directory, kVersionNeeded);  // made by: MS-DOS attributes, version 2.0
        PutCommon(directory, entry, method, crc, data.size());
        Put16(directory, 0);  // no comment
        Put16(directory, 0);  // on the first disk
        Put16(directory, 0);  // no internal attributes
        Put32(directory, 0);  // no external attributes
        Put32(directory, offset);
        directory += entry.name;
    }
    const auto directoryOffset = static_cast<std::uint32_t>(zip.size());
    zip += directory;
    Put32(zip, kEndOfDirectory);
    Put16(zip, 0);  // this disk
    Put16(zip, 0);  // the directory's disk
    Put16(zip, static_cast<std::uint32_t>(entries.size()));
    Put16(zip, static_cast<std::uint32_t>(entries.size()));
    Put32(zip, static_cast<std::uint32_t>(directory.size()));
    Put32(zip, directoryOffset);
    Put16(zip, 0);  // no comment
    return zip;
}

}  // namespace codecs
