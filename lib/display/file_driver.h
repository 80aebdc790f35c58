// The output driver of the --save files: each file, PNG, SVG, PDF, CSV,
// xlsx or the HTML report by its name, encoded when the chart is complete
// and written when the run ends with exit code 0, all of a run's files
// together, each beside itself as a new file renamed into place (see
// file_replacement.h). A run that fails leaves every file as it was, but
// those of a format that records failures. The chart's files, the workbook
// and the report carry the record of the run.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_error.h"
#include "base/run_record.h"
#include "codecs/pdf_writer.h"
#include "display/output_driver.h"
#include "display/report_writer.h"

namespace display {

// A driver keeping settings.saveFiles for the end; nullptr when no file was
// named.
std::unique_ptr<OutputDriver> OpenFileDriver(const DriverSettings& settings);

// The formats a --save file can have.
enum class ChartFileFormat { png, svg, csv, pdf, xlsx, html };

// The contents of a file of a format that records failures, for a run that
// failed: made from the failure, the chart as it stood (nullptr when none was
// open) and the table of results (nullptr when there is none); nothing when
// there is nothing to write.
using FailureEncoder = std::optional<std::string> (*)(const base::RunFailure& failure, const raster::Chart* chart,
                                                      const ResultTable* table);

// The report of a run that failed, or that ended well without its chart: the
// failure's reason and exit code where the chart would stand, the table of
// results when there is one; nothing when the failure gives no reason
// (memory that ran out: nothing more is made).
std::optional<std::string> EncodeFailureReport(const base::RunFailure& failure, const raster::Chart* chart,
                                               const ResultTable* table);

// A format, by the extension of the file's name.
struct SaveFormat {
    std::string_view extension;  // lower case, with its dot
    ChartFileFormat format;
    // Set for a format that a run that fails still writes, given the
    // failure's reason; a format without it is written only by a run that
    // ends well.
    FailureEncoder encodeFailure = nullptr;
};

// Every format: a new one is an entry here and its encoding in
// EncodeChartFile.
inline constexpr SaveFormat kSaveFormats[] = {
    {".png", ChartFileFormat::png},   {".svg", ChartFileFormat::svg},
    {".csv", ChartFileFormat::csv},   {".pdf", ChartFileFormat::pdf},
    {".xlsx", ChartFileFormat::xlsx}, {".html", ChartFileFormat::html, EncodeFailureReport},
};

// The format of a --save file by its name's extension in any case (after at
// least one other character); nothing for any other name.
const SaveFormat* SaveFormatOf(std::string_view path, std::span<const SaveFormat> formats = kSaveFormats);
std::optional<ChartFileFormat> ChartFileFormatOf(std::string_view path);
// Whether a file of the format holds the table of results (CSV, xlsx).
bool HoldsTable(ChartFileFormat format);
// Whether a --save file of the name needs the table of results: one that
// holds it, or the report.
bool NeedsTable(std::string_view path);

// The file's contents for its name: the PNG picture for ".png" (any case),
// the PDF page for ".pdf", the table of results for ".csv" and the workbook
// for ".xlsx" (nothing when there is no table), the report of the complete
// chart for ".html", the SVG listing otherwise.
std::optional<std::string> EncodeChartFile(const std::string& path, const raster::Chart& chart,
                                           const ResultTable* table);

// What the saved files record of the run besides the chart: the record
// itself and the program's one-line summary (the PDF's title). Program
// start-up gives where to ask for them; they are asked for when a file is
// made. Without it the files carry no record.
struct RunFacts {
    base::RunRecord record;
    std::string summary;
};
void SetRunFacts(std::function<RunFacts()> facts);

// The block of text the report shows after its chart (the errors and orders
// that --exact writes before the chart), handed over before the chart is
// shown; none until then.
void SetReportBlock(ReportBlock block);

// The clock a saved file's date of making is read from (the PDF's creation
// date, the report's date of the run): local time by default, and again
// after nullptr; a test fixes it.
using LocalClock = codecs::LocalTime (*)();
void SetLocalClock(LocalClock clock);

// The end of a run that ends well: the files the driver encoded, written
// now, all together, and when standard error is a terminal a line "сохранено:
// FILE" for each. A file that could not be written is said on standard
// error; the files stay as they were unless the renames had begun.
enum class SaveOutcome { saved, noneReplaced, someReplaced };
SaveOutcome SaveKeptFiles(const DriverSettings& settings);

// The end of a run that failed: the files of the formats that record
// failures are written, all together (and, when standard error is a
// terminal, "сохранено: FILE" said for each; a failure only said on
// standard error), the others left as they were. chart and table as for a
// FailureEncoder.
SaveOutcome WriteFilesOfAFailedRun(const DriverSettings& settings, const base::RunFailure& failure,
                                   const raster::Chart* chart, const ResultTable* table,
                                   std::span<const SaveFormat> formats = kSaveFormats);

// The line on standard error (in the locale's code set) that says which
// --save files a failed run left as they were, made once at start-up, as
// memory may have run out when it is written; "" when no file is left so.
std::string KeptFilesLine(const DriverSettings& settings, std::span<const SaveFormat> formats = kSaveFormats);

// Why a file cannot be written or replaced (an errno value, or one of the
// kinds of file_replacement.h), in Russian for the usual reasons and in the
// system's words for the rest; UTF-8.
std::string FileErrorReason(int error);

// A file name (or any argument) in a message: bytes in the locale's code
// set, with every byte that does not print shown as \xHH.
std::string ShownName(std::string_view name);

}  // namespace display
