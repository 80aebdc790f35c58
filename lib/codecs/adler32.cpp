// The plain Adler-32: byte by byte, the sums reduced at the end of every
// block short enough that they cannot pass 32 bits before it.
#include "codecs/adler32.h"

#include <algorithm>
#include <cstddef>

namespace codecs {
namespace {

constexpr std::uint32_t kModulus = 65521;
// The most bytes after which A and B, starting below the modulus, stay below
// 2^32: 255 n (n + 1) / 2 + (n + 1) (kModulus - 1) < 2^32.
constexpr std::size_t kBlock = 5552;

}  // namespace

std::uint32_t Adler32(std::string_view bytes) {
    std::uint32_t a = 1, b = 0;
    for (std::size_t start = 0; start < bytes.size(); start += kBlock) {
        const std::size_t end = std::min(bytes.size(), start + kBlock);
        for (std::size_t i = start; i < end; ++i) {
            a += static_cast<unsigned char>(bytes[i]);
            b += a;
        }
        a %= kModulus;
        b %= kModulus;
    }
    return b << 16 | a;
}

}  // namespace codecs
