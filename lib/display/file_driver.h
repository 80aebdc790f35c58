// The output driver of the --save files: each file, PNG, SVG or CSV by its
// name, written beside itself under a temporary name and renamed into place.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "display/output_driver.h"

namespace screen {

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
std::optional<std::string> EncodeChartFile(const std::string& path, const Chart& chart,
                                           const ResultTable* table);

// On the way out of a run-time error before the surface opened: the table's
// --save .csv files (a failure only reported); no chart file is written.
void SaveTableFilesOnExit(const DriverSettings& settings, const ResultTable& table);

// Writes the bytes to a temporary file beside the path and renames it over
// the path, so the path holds either its old contents or all the new ones.
// Returns the reason on failure (the temporary file removed), else "". The
// signals that end the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT) are held
// meanwhile and act afterwards, so they never leave the temporary file.
std::string ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace screen
