// The sixel encoder of a build without libsixel: sixel terminals are not
// served (kitty terminals still are).
#include "sixel_encoder.h"

namespace screen {

bool CanEncodeSixel() { return false; }

std::string EncodeSixel(const Surface&) { return {}; }

}  // namespace screen
