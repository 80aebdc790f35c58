// The PDF of the drawing calls: one page of 640 x 480 points, one point a
// pixel of the surface, drawn as the SVG listing draws it (lines and discs on
// the pixel centres, lines along a row or column and single pixels as
// filled whole-pixel rectangles), the texts in the console font's own
// glyphs, embedded as Type 3 fonts with a ToUnicode map, so that the page
// looks as the PNG does and its texts are text. The content stream is
// compressed with the project's deflate; the document information and an
// XMP metadata stream, left uncompressed, give the title, the creator, the
// creation date and the record of the run.
#pragma once

#include <string>
#include <vector>

#include "base/run_record.h"
#include "raster/draw_call.h"

namespace codecs {

// A moment in local time, with its offset from UTC.
struct LocalTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int utcOffsetMinutes = 0;
};

struct PdfFacts {
    std::string title;                        // UTF-8
    const base::RunRecord* record = nullptr;  // the creator and the record, or nothing
    LocalTime created;
};

std::string EncodePdf(const std::vector<raster::DrawCall>& calls, const PdfFacts& facts);

// The time as ISO 8601 ("2024-01-31T09:05:00+03:00") and as a PDF date
// ("D:20240131090500+03'00'").
std::string IsoTime(const LocalTime& time);
std::string PdfDate(const LocalTime& time);

}  // namespace codecs
