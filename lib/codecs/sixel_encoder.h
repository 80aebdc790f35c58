// The sixel encoding of the surface for terminals that draw sixel graphics:
// one DCS sequence of 640 x 480 pixels with the 16 palette colours as its
// colour registers.
#pragma once

#include <optional>
#include <string>

#include "raster/surface.h"

namespace codecs {

// Whether sixel can be encoded: the build has libsixel's header and the
// library loads (it is loaded by the first call).
bool CanEncodeSixel();

// The complete sixel sequence of the picture; nothing when the build cannot
// encode sixel or the encoding failed.
std::optional<std::string> EncodeSixel(const raster::Surface& picture);

}  // namespace codecs
