// The output driver of the --save files: each file, PNG, SVG or CSV by its
// name, written beside itself as a new file and renamed into place, all of
// a run's files together (see file_replacement.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "display/output_driver.h"

namespace display {

// A driver writing settings.saveFiles; nullptr when no file was named.
std::unique_ptr<OutputDriver> OpenFileDriver(const DriverSettings& settings);

// The formats a --save file can have, by its name's extension in any case
// (".png", ".svg", ".csv", after at least one other character); nothing for
// any other name.
enum class ChartFileFormat { png, svg, csv };
std::optional<ChartFileFormat> ChartFileFormatOf(std::string_view path);

// The file's contents for its name: the PNG picture for ".png" (any case),
// the table of results for ".csv" (nothing when there is none), the SVG
// listing otherwise.
std::optional<std::string> EncodeChartFile(const std::string& path, const raster::Chart& chart,
                                           const ResultTable* table);

// On the way out of a run-time error before the surface opened: the table's
// --save .csv files (a failure only reported); no chart file is written.
void SaveTableFilesOnExit(const DriverSettings& settings, const ResultTable& table);

// Why a file cannot be written or replaced (an errno value, or kSpecialFile
// of file_replacement.h), in Russian for the usual reasons and in the
// system's words for the rest; UTF-8.
std::string FileErrorReason(int error);

}  // namespace display
