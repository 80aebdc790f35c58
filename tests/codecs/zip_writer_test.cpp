// The ZIP writer against a reader of the format written here from its
// description and zlib's inflate and CRC: every entry read back from its
// local header and through the central directory, stored or compressed.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/zip_writer.h"
#include "little_endian.h"
#include "noise.h"

namespace {

using testing_support::Little;

std::string RawInflate(const std::string& data, std::size_t size) {
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK) return "no inflater";
    std::string out(size + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return status == Z_STREAM_END ? out : "inflate failed";
}

struct ReadEntry {
    std::string name, data;
    int method;
};

// The entries as the central directory names them, each read from its local
// header, checked field for field against the directory's copy.
std::vector<ReadEntry> ReadZip(const std::string& zip) {
    std::vector<ReadEntry> entries;
    const std::size_t end = zip.size() - 22;
    EXPECT_EQ(Little(zip, end, 4), 0x06054B50u);
    const std::uint32_t count = Little(zip, end + 10, 2);
    EXPECT_EQ(Little(zip, end + 8, 2), count);
    std::size_t at = Little(zip, end + 16, 4);
    EXPECT_EQ(at + Little(zip, end + 12, 4), end) << "the directory's size";
    for (std::uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(Little(zip, at, 4), 0x02014B50u);
        const std::size_t local = Little(zip, at + 42, 4);
        EXPECT_EQ(Little(zip, local, 4), 0x04034B50u);
        // Version needed to the extra length: the same in both headers.
        EXPECT_EQ(zip.substr(at + 6, 24), zip.substr(local + 4, 24));
        const int method = static_cast<int>(Little(zip, local + 8, 2));
        EXPECT_EQ(Little(zip, local + 10, 2), 0u) << "the time";
        EXPECT_EQ(Little(zip, local + 12, 2), 0x21u) << "the date";
        const std::uint32_t crc = Little(zip, local + 14, 4);
        const std::size_t compressed = Little(zip, local + 18, 4), size = Little(zip, local + 22, 4);
        const std::size_t nameLength = Little(zip, local + 26, 2);
        ReadEntry entry{zip.substr(local + 30, nameLength), zip.substr(local + 30 + nameLength, compressed), method};
        if (method == 8) entry.data = RawInflate(entry.data, size);
        EXPECT_EQ(entry.data.size(), size);
        EXPECT_EQ(crc,
                  crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size())));
        entries.push_back(entry);
        at += 46 + nameLength;
    }
    return entries;
}

TEST(Zip, EveryEntryReadsBackStoredOrCompressed) {
    const std::vector<codecs::ZipEntry> entries = {
        {"empty.txt", "", false},
        {"empty-stored.txt", "", true},
        {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>", false},
        {"folder/noise.bin", Noise(70000, 3), true},
        {"folder/runs.xml", std::string(100000, '<') + std::string(50000, '>'), false},
    };
    const std::string zip = codecs::EncodeZip(entries);
    const std::vector<ReadEntry> read = ReadZip(zip);
    ASSERT_EQ(read.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].name);
        EXPECT_EQ(read[i].name, entries[i].name);
        EXPECT_EQ(read[i].method, entries[i].stored ? 0 : 8);
        EXPECT_TRUE(read[i].data == entries[i].data);
    }
    // A stored entry stands in the archive as it is; the runs pack small.
    EXPECT_NE(zip.find(entries[3].data), std::string::npos);
    EXPECT_LT(zip.size(), 70000u + 2000u);
}

TEST(Zip, AnArchiveOfNoEntriesIsItsEndRecordAlone) {
    EXPECT_EQ(codecs::EncodeZip({}), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

}  // namespace
