// The output driver of the --save files: each file, PNG, SVG, PDF, CSV,
// xlsx or the HTML report by its name, written beside itself as a new file
// and renamed into place, all of a run's files together (see
// file_replacement.h). The chart's files, the workbook and the report carry
// the record of the run.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/run_record.h"
#include "codecs/pdf_writer.h"
#include "display/output_driver.h"

namespace display {

// A driver writing settings.saveFiles; nullptr when no file was named.
std::unique_ptr<OutputDriver> OpenFileDriver(const DriverSettings& settings);

// The formats a --save file can have, by its name's extension in any case
// (".png", ".svg", ".pdf", ".csv", ".xlsx", ".html", after at least one
// other character); nothing for any other name.
enum class ChartFileFormat { png, svg, csv, pdf, xlsx, html };
std::optional<ChartFileFormat> ChartFileFormatOf(std::string_view path);
// Whether a file of the format holds the table of results (CSV, xlsx), and
// so is written even without a chart.
bool HoldsTable(ChartFileFormat format);
// Whether a --save file of the name needs the table of results: one that
// holds it, or the report.
bool NeedsTable(std::string_view path);

// The file's contents for its name: the PNG picture for ".png" (any case),
// the PDF page for ".pdf", the table of results for ".csv" and the workbook
// for ".xlsx" (nothing when there is no table), the report for ".html"
// (nothing unless the chart is complete: a run-time error left it as it
// stood), the SVG listing otherwise.
std::optional<std::string> EncodeChartFile(const std::string& path, const raster::Chart& chart,
                                           const ResultTable* table, bool chartComplete);

// On the way out of a run-time error before the surface opened: the table's
// --save .csv and .xlsx files (a failure only reported); no chart file is
// written.
void SaveTableFilesOnExit(const DriverSettings& settings, const ResultTable& table);

// What the saved files record of the run besides the chart: the record
// itself and the program's one-line summary (the PDF's title). Program
// start-up gives where to ask for them; they are asked for when a file is
// made. Without it the files carry no record.
struct RunFacts {
    base::RunRecord record;
    std::string summary;
};
void SetRunFacts(std::function<RunFacts()> facts);

// The clock a saved file's date of making is read from (the PDF's creation
// date, the report's date of the run): local time by default, and again
// after nullptr; a test fixes it.
using LocalClock = codecs::LocalTime (*)();
void SetLocalClock(LocalClock clock);

// Why a file cannot be written or replaced (an errno value, or kSpecialFile
// of file_replacement.h), in Russian for the usual reasons and in the
// system's words for the rest; UTF-8.
std::string FileErrorReason(int error);

}  // namespace display
