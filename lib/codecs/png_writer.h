// The PNG encoding of the surface: 640 x 480, 4-bit indexed colour with the
// 16-colour palette, one palette index per pixel exactly as the surface holds
// it; with the record of the run, its text form in an uncompressed iTXt
// chunk "practicum-input" and the program in a tEXt chunk "Software".
#pragma once

#include <string>
#include <string_view>

#include "base/run_record.h"
#include "raster/surface.h"

namespace codecs {

// The keyword of the iTXt chunk that holds the record.
inline constexpr std::string_view kPngRecordKeyword = "practicum-input";
// The PNG signature every file starts with.
inline constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

// The complete PNG file of the picture, with the record when there is one.
std::string EncodePng(const raster::Surface& picture, const base::RunRecord* record = nullptr);

}  // namespace codecs
