// Adler-32, the checksum that ends a zlib stream, computed plainly from the
// bytes. The compressor keeps its own from the rows (adler32_rows.h); this is
// the checksum that one must equal.
#pragma once

#include <cstdint>
#include <string_view>

namespace codecs {

// A = 1 + the sum of the bytes, B = the sum of the successive A's, both
// modulo 65521; the checksum is B << 16 | A.
std::uint32_t Adler32(std::string_view bytes);

}  // namespace codecs
