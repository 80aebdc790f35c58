// The sixel encoding of the surface for terminals that draw sixel graphics:
// one DCS sequence of 640 x 480 pixels with the 16 palette colours as its
// colour registers.
#pragma once

#include <optional>
#include <string>

#include "surface.h"

namespace screen {

// Whether this build can encode sixel (it needs libsixel).
bool CanEncodeSixel();

// The complete sixel sequence of the picture; nothing when the build cannot
// encode sixel or the encoding failed.
std::optional<std::string> EncodeSixel(const Surface& picture);

}  // namespace screen
