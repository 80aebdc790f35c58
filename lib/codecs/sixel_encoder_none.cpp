// The sixel encoder of a build without libsixel: sixel terminals are not
// served (kitty terminals still are).
#include "codecs/sixel_encoder.h"

namespace screen {

bool CanEncodeSixel() { return false; }

std::optional<std::string> EncodeSixel(const Surface&) { return std::nullopt; }

}  // namespace screen
