// The Office Open XML workbook of a table of results: the first sheet
// "Результаты" the table as the CSV holds it (each number a numeric cell in
// its shortest decimal form, and so each text field that is a whole number;
// the header row bold and frozen; the columns as wide as their contents), the second sheet "Исходные данные" each
// question of the dialogue with the values typed for it (as text, as they were typed), then the program and the record
// of the run in its text form. The second sheet's part is stored uncompressed, so that the record can be read back
// without an inflater; the archive's bytes depend on nothing but the table and the record.
#pragma once

#include <string>
#include <string_view>

#include "base/run_record.h"
#include "codecs/result_table.h"

namespace codecs {

// The archive's entry of the second sheet, the one stored uncompressed.
inline constexpr std::string_view kInputSheetEntry = "xl/worksheets/sheet2.xml";

std::string EncodeXlsx(const ResultTable& table, const base::RunRecord* record);

}  // namespace codecs
