// The record of the run read back from a PDF file: the cross-reference
// table followed from the end of the file to the catalog and its metadata
// stream, which must be uncompressed (no inflater needed), and the record
// taken from the XMP packet's <practicum:input>.
#pragma once

#include <string_view>

#include "codecs/found_record.h"

namespace codecs {

FoundRecord FindPdfRecord(std::string_view pdf);

}  // namespace codecs
