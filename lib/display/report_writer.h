// The report of a run, one self-contained HTML5 file for handing in: UTF-8,
// lang="ru", no external resource and no script. It holds the program's
// description with the date and time of the run and the version, the
// problem as typed, the table of results, the chart (the --save SVG, inline,
// with its text alternative) or why the run ended without one, an optional
// block of text, and the record of the run, which a program reads back
// without an XML parser. Its print style sheet lays it out on A4 with
// binding margins.
#pragma once

#include <optional>
#include <string>

#include "base/run_record.h"
#include "display/result_table.h"

namespace display {

// Why a run ended without its chart: the exit code (0 for a run that ends
// well without one: a rejected table) and the reason in Russian (UTF-8, a
// paragraph for each line).
struct RunEnding {
    int exitCode = 0;
    std::string reason;
};

// A block of text the report shows after the chart, as it stands (its line
// ends kept), under its heading.
struct ReportBlock {
    std::string heading;
    std::string text;
};

// What a report is made of.
struct RunReport {
    std::string summary;                 // the program's description, one line (a line end is read as a blank)
    std::string dateTime;                // the local date and time of the run, ISO 8601
    base::RunRecord record;              // the program, its version, its options and the dialogue's answers
    const ResultTable* table = nullptr;  // nullptr: the run has no table of results
    std::string svg;                     // the chart's SVG document, unless the run ended without one
    std::string chartDescription;        // the chart's text alternative
    std::optional<ReportBlock> block;
    std::optional<RunEnding> ending;  // the run ended without its chart; svg is not shown
};

// The HTML document.
std::string EncodeReport(const RunReport& report);

}  // namespace display
