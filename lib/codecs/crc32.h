// CRC-32 as PNG closes each chunk with it (and as zlib's crc32 computes it).
#pragma once

#include <cstdint>
#include <string_view>

namespace codecs {

// The CRC-32 of the bytes: reflected polynomial 0xEDB88320, starting from
// and finished with all ones.
std::uint32_t Crc32(std::string_view bytes);

}  // namespace codecs
