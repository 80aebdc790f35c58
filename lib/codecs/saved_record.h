// The record of the run read back from any file the programs save with it
// (PNG, SVG, PDF, the workbook, the report): the format told by the file's
// first bytes, not by its name, which may have changed on the way.
#pragma once

#include <string_view>

#include "codecs/found_record.h"

namespace codecs {

FoundRecord FindSavedRecord(std::string_view bytes);

}  // namespace codecs
