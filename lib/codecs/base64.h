// Base64 (RFC 4648, the standard alphabet, padded with "="), as the kitty
// graphics protocol carries the chart's PNG.
#pragma once

#include <string>
#include <string_view>

namespace codecs {

std::string Base64(std::string_view bytes);

}  // namespace codecs
