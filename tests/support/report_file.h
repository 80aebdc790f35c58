// The --save HTML reports in the tests: the date and time of the run masked,
// so that two runs' reports compare byte for byte, the record of the run
// read back from its element as a program would, with no HTML parser: the
// element found by its id, its text taken as it stands and its character
// references decoded; and the ending of a run without its chart read so.
#pragma once

#include <optional>
#include <string>

namespace testing_support {

// The report with each date and time of the run ("2025-03-01T14:05:09+03:00")
// replaced by "DATE".
std::string WithoutReportDate(const std::string& html);

// The text of the report's record element; nothing when there is none, or
// it is not closed.
std::optional<std::string> ReadReportRecord(const std::string& html);

// The section that tells why the run ended without its chart, as its lines
// read: the heading, then each paragraph ("Выполнение прервано\nШаг h ...\n
// Код завершения: 2."); nothing when the report has none.
std::optional<std::string> ReadReportEnding(const std::string& html);

}  // namespace testing_support
