// The record of the run read back from a PNG file: its chunks walked, each
// checked against its CRC, the record taken from the uncompressed iTXt
// chunk "practicum-input" (no inflater needed).
#pragma once

#include <string_view>

#include "codecs/found_record.h"

namespace codecs {

FoundRecord FindPngRecord(std::string_view png);

}  // namespace codecs
