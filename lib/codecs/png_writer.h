// The PNG encoding of the surface: 640 x 480, 4-bit indexed colour with the
// 16-colour palette, one palette index per pixel exactly as the surface holds it.
#pragma once

#include <string>

#include "raster/surface.h"

namespace codecs {

// The complete PNG file of the picture.
std::string EncodePng(const raster::Surface& picture);

}  // namespace codecs
