// The PNG encoding of the surface: 640 x 480, 4-bit indexed colour with the
// 16-colour palette, one palette index per pixel exactly as the surface holds it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "raster/surface.h"

namespace screen {

// The complete PNG file of the picture.
std::string EncodePng(const Surface& picture);

// The CRC-32 that ends each PNG chunk, over its type and data.
std::uint32_t Crc32(std::string_view bytes);

}  // namespace screen
