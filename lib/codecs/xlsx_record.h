// The record of the run read back from a workbook: the stored entry of its
// second sheet, found without an inflater and checked against its CRC, and
// the cell whose text is the record.
#pragma once

#include <string_view>

#include "codecs/found_record.h"

namespace codecs {

FoundRecord FindXlsxRecord(std::string_view xlsx);

}  // namespace codecs
