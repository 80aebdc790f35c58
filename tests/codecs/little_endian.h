// A little-endian field read back from written bytes, as the codecs' tests
// read the headers of the ZIP archives they check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace testing_support {

// The size-byte unsigned field at the offset, least significant byte first.
inline std::uint32_t Little(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

}  // namespace testing_support
