// The record of a run as text, the one form every saved file carries it in
// (a PNG's iTXt chunk, the SVG's <metadata>, the PDF's metadata stream, the
// workbook's second sheet) and --replay reads back. UTF-8 lines, each ended
// by LF:
//
//   #practicum-input 1
//   #program ivpsolve
//   #version 1.0.0
//   #option --exact          (one line per option, none or more)
//   #? Введите a=            (each question of the dialogue, in order)
//   0                        (each value accepted for it, one a line)
//
// so that the lines without "#" are the values, one per line, as they would
// be piped in again. A question holds no line end (one is written as a
// space); a value is a token as typed: not empty, no blank or line end, not
// starting with "#".
#pragma once

#include <string>
#include <string_view>

#include "base/run_record.h"

namespace codecs {

// What every record begins with, whatever the form's number after it: how a
// reader tells the record among the other texts a file holds.
inline constexpr std::string_view kRunRecordMarker = "#practicum-input";
inline constexpr std::string_view kRunRecordFirstLine = "#practicum-input 1";
static_assert(kRunRecordFirstLine.starts_with(kRunRecordMarker));

std::string RunRecordText(const base::RunRecord& record);

// The program as the files name their maker, and as --version says it:
// "ivpsolve (Practicum) 1.0.0".
std::string SoftwareName(const base::RunRecord& record);

// The record the text holds, read strictly: every line as above, in that
// order, the last ended by LF, well-formed UTF-8 without control characters.
// A text that is not so gives fault, a Russian line on what is wrong and
// where (the record is then empty).
struct ParsedRunRecord {
    base::RunRecord record;
    std::string fault;  // empty when the text is a record
};
ParsedRunRecord ParseRunRecordText(std::string_view text);

}  // namespace codecs
