// The sixel encoder of a build without libsixel: sixel terminals are not
// served (kitty terminals still are).
#include "codecs/sixel_encoder.h"

namespace codecs {

bool CanEncodeSixel() { return false; }

std::optional<std::string> EncodeSixel(const raster::Surface&) { return std::nullopt; }

}  // namespace codecs
