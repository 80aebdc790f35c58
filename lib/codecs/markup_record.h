// The record of the run read back from the text formats, SVG and the HTML
// report, without an XML parser: the record stands in one element as the
// escaped text, so a search for the element and the five entities of XML
// give it back.
#pragma once

#include <string_view>

#include "codecs/found_record.h"

namespace codecs {

// The id of the report's element that holds the record, as the report
// writes it: <pre id="practicum-record" hidden>THE RECORD'S TEXT</pre>, the
// text escaped as the SVG's <metadata> holds it.
inline constexpr std::string_view kHtmlRecordId = "practicum-record";

// The SVG's <metadata> element that holds a record (another program's
// metadata, which does not start as a record does, is passed over).
FoundRecord FindSvgRecord(std::string_view svg);

// The report's element of the id above.
FoundRecord FindHtmlRecord(std::string_view html);

// Whether the text starts as an SVG document or as an HTML one does (after
// blanks): "<svg" or an XML declaration; "<!DOCTYPE html" in any case or
// "<html".
bool LooksLikeSvg(std::string_view text);
bool LooksLikeHtml(std::string_view text);

}  // namespace codecs
