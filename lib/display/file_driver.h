// The output driver of the --save files: each file, PNG, SVG, CSV or the
// HTML report by its name, written beside itself as a new file and renamed
// into place, all of a run's files together (see file_replacement.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/run_record.h"
#include "display/output_driver.h"

namespace display {

// A driver writing settings.saveFiles; nullptr when no file was named.
std::unique_ptr<OutputDriver> OpenFileDriver(const DriverSettings& settings);

// The formats a --save file can have, by its name's extension in any case
// (".png", ".svg", ".csv", ".html", after at least one other character);
// nothing for any other name.
enum class ChartFileFormat { png, svg, csv, html };
std::optional<ChartFileFormat> ChartFileFormatOf(std::string_view path);

// What a run's files are made of: its chart, its table of results (nullptr
// when the run handed over none), its settings, and for the report the date
// and time the files are made.
struct SavedRun {
    const raster::Chart& chart;
    const ResultTable* table = nullptr;
    const DriverSettings& settings;
    std::string dateTime;
    bool complete = true;  // false: a run-time error ends the run with the chart as it stands
};

// The file's contents for its name: the PNG picture for ".png" (any case),
// the table of results for ".csv" (nothing when there is none), the report
// for ".html" (nothing when the run did not complete its chart), the SVG
// listing otherwise.
std::optional<std::string> EncodeChartFile(const std::string& path, const SavedRun& run);

// The date and time of the report made now: the settings' clock, or the
// system's.
std::string ReportDateTime(const DriverSettings& settings);

// The record of the run: the program, version and options of the settings,
// and the dialogue's questions with the values accepted, of which the
// console keeps none yet.
base::RunRecord RecordOfRun(const DriverSettings& settings);

// On the way out of a run-time error before the surface opened: the table's
// --save .csv files (a failure only reported); no chart file is written.
void SaveTableFilesOnExit(const DriverSettings& settings, const ResultTable& table);

// Why a file cannot be written or replaced (an errno value, or kSpecialFile
// of file_replacement.h), in Russian for the usual reasons and in the
// system's words for the rest; UTF-8.
std::string FileErrorReason(int error);

}  // namespace display
