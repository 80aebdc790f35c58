// The CSV file of a table of results (RFC 4180): UTF-8, the column names
// first, then one line a row, fields apart by commas, every line ended by
// LF, a field quoted only where it holds a comma, a quote or a line end (its
// quotes doubled), numbers in their shortest decimal form.
#pragma once

#include <string>

#include "codecs/result_table.h"

namespace codecs {

std::string EncodeCsv(const ResultTable& table);

// A field as the CSV writes it (before any quoting): a text as it stands, a
// number in its shortest decimal form; the report writes the same.
std::string CellText(const ResultTable::Cell& cell);

}  // namespace codecs
