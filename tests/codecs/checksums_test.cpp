// The checksums against zlib's own, and the stream writer's row-by-row
// Adler-32 against the plain one, told of all the bytes or only of those that
// differ from the row above.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "codecs/adler32.h"
#include "codecs/adler32_rows.h"
#include "codecs/crc32.h"
#include "noise.h"

namespace {

struct Layout {
    const char* name;
    std::string bytes;
    std::size_t rowBytes;
};

// Rows each the one above with a few bytes changed, some to runs.
std::string RowsAlike(std::size_t rowBytes, int rows, unsigned seed) {
    std::mt19937 random(seed);
    std::string row = Noise(rowBytes, seed + 1);
    std::string bytes;
    for (int y = 0; y < rows; ++y) {
        const std::size_t at = random() % rowBytes;
        const std::size_t length = std::min<std::size_t>(rowBytes - at, random() % 9);
        row.replace(at, length, length, static_cast<char>(random() & 0xFF));
        row[random() % rowBytes] = static_cast<char>(random() & 0xFF);
        bytes += row;
    }
    return bytes;
}

std::vector<Layout> Layouts() {
    const std::string ff(6000, '\xFF');
    return {
        {"empty", "", 7},
        {"one byte", "\x80", 7},
        // 1 + 256 * 255 + 240 = 65521: A is 0.
        {"A at the modulus", ff.substr(0, 256) + '\xF0', 16},
        // B = 999 * 65521.
        {"B a multiple of the modulus", ff.substr(0, 715) + 'X', 13},
        // The plain sums pass 32 bits unless reduced every 5552 bytes.
        {"bytes of 0xFF past the plain sum's block", ff, 321},
        {"rows alike, past the modulus in length", RowsAlike(321, 480, 1), 321},
        {"rows equal to the row above",
         [] {
             std::string bytes;
             const std::string row = Noise(321, 2);
             for (int y = 0; y < 30; ++y) bytes += row;
             return bytes;
         }(),
         321},
        {"rows alike and a short last row", RowsAlike(321, 40, 3) + "xyz", 321},
        {"a short first row only", Noise(100, 4), 321},
        {"rows of one byte", RowsAlike(1, 3000, 5), 1},
        {"the widest rows", RowsAlike(32768, 3, 6), 32768},
        {"runs across row ends", std::string(40, 'A') + Noise(30, 7) + std::string(45, 'B') + std::string(20, 'C'), 7},
    };
}

std::uint32_t ZlibAdler32(const std::string& bytes) {
    return static_cast<std::uint32_t>(
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

const unsigned char* Data(const std::string& bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }

// The byte k's neighbour above, 0 in the first row.
unsigned char Above(const std::string& bytes, std::size_t rowBytes, std::size_t k) {
    return k >= rowBytes ? static_cast<unsigned char>(bytes[k - rowBytes]) : 0;
}

// The stretches [begin, end) of bytes that differ from those above them,
// each within one row and made of one value (a run) or of no two alike
// neighbours.
struct Stretch {
    std::size_t begin, end;
};

std::vector<Stretch> DifferingStretches(const std::string& bytes, std::size_t rowBytes) {
    std::vector<Stretch> stretches;
    for (std::size_t k = 0; k < bytes.size();) {
        if (static_cast<unsigned char>(bytes[k]) == Above(bytes, rowBytes, k)) {
            ++k;
            continue;
        }
        const std::size_t rowEnd = std::min(bytes.size(), (k / rowBytes + 1) * rowBytes);
        std::size_t end = k + 1;
        while (end < rowEnd && bytes[end] == bytes[k] &&
               static_cast<unsigned char>(bytes[end]) != Above(bytes, rowBytes, end))
            ++end;
        if (end - k < 2) {
            while (end < rowEnd && static_cast<unsigned char>(bytes[end]) != Above(bytes, rowBytes, end) &&
                   (end + 1 >= rowEnd || bytes[end + 1] != bytes[end]))
                ++end;
        }
        stretches.push_back({k, end});
        k = end;
    }
    return stretches;
}

TEST(Checksums, Crc32AsZlibComputesIt) {
    EXPECT_EQ(codecs::Crc32("IEND"), 0xAE426082u);  // every PNG's last chunk
    std::vector<std::string> inputs = {"", std::string(100000, '\xFF'), Noise(100003, 8)};
    for (std::size_t length = 1; length <= 17; ++length)
        inputs.push_back(Noise(length, 9 + static_cast<unsigned>(length)));
    for (const std::string& bytes : inputs) {
        SCOPED_TRACE(bytes.size());
        EXPECT_EQ(codecs::Crc32(bytes), crc32(0, Data(bytes), static_cast<uInt>(bytes.size())));
    }
}

TEST(Checksums, Adler32AsZlibComputesIt) {
    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(layout.name);
        EXPECT_EQ(codecs::Adler32(layout.bytes), ZlibAdler32(layout.bytes));
    }
}

TEST(Checksums, RowAdler32IsThePlainOneHoweverTold) {
    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(layout.name);
        const std::string& bytes = layout.bytes;
        const std::size_t w = layout.rowBytes;
        const std::uint32_t plain = codecs::Adler32(bytes);

        codecs::RowAdler32 everyByte(Data(bytes), bytes.size(), w);
        everyByte.Fresh(0, bytes.size());
        EXPECT_EQ(everyByte.Finish(), plain) << "every byte told";

        const std::vector<Stretch> stretches = DifferingStretches(bytes, w);
        codecs::RowAdler32 differing(Data(bytes), bytes.size(), w);
        for (const Stretch& s : stretches) differing.Fresh(s.begin, s.end);
        EXPECT_EQ(differing.Finish(), plain) << "the differing bytes told";
    }
}

}  // namespace
