// Files that carry the record of a run and nothing else of one (a blank
// picture, no drawing, an empty table), written by the programs' own
// writers: what the tests give --replay to run chosen values, options,
// versions or programs, and the readers to find the record in.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_record.h"

namespace testing_support {

// The formats a record travels in, by their extensions.
inline const std::vector<std::string> kRecordFormats = {"png", "svg", "pdf", "xlsx"};

// The report's format, which carries the record in an element of its own;
// laid out here as the report writer lays it out (the chart's SVG inline,
// with its own <metadata>, then the record's element) until it saves them.
inline constexpr std::string_view kReportFormat = "html";

// The file of the format ("png", "svg", "pdf", "xlsx", "html") holding the
// record, or holding none when record is null.
std::string RecordFileBytes(std::string_view format, const base::RunRecord* record);

// A record of the program and version whose one question holds the values.
base::RunRecord RecordOfValues(const std::string& program, const std::string& version,
                               const std::vector<std::string>& values);

// The blank-separated tokens of a piped input, as a record keeps them.
std::vector<std::string> Tokens(std::string_view input);

// Writes the bytes to the file.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace testing_support
