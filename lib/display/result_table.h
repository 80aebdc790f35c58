// A run's table of results, with its caption and Russian column headings
// for the report, and its CSV file (RFC 4180): UTF-8, the column names first, then one line a row, fields apart by commas, every line ended
// by LF, a field quoted only where it holds a comma, a quote or a line end
// (its quotes doubled). Numbers are kept as Reals and written by
// ShortestDecimal only when the file is made, so a run that saves no table
// pays nothing for them.
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "numbers/real.h"

namespace display {

// A column: its name in the CSV's header and its heading in the report.
struct TableColumn {
    std::string name;
    std::string heading;
};

class ResultTable {
public:
    // One field: a text as it stands, or a number.
    using Cell = std::variant<std::string, numbers::Real>;

    ResultTable(std::string caption, const std::vector<TableColumn>& columns) : caption_(std::move(caption)) {
        for (const TableColumn& column : columns) {
            columns_.push_back(column.name);
            headings_.push_back(column.heading);
        }
    }
    // A table whose headings are its column names, without a caption.
    explicit ResultTable(std::vector<std::string> columns) : columns_(columns), headings_(std::move(columns)) {}
    void AddRow(std::vector<Cell> cells) { rows_.push_back(std::move(cells)); }

    const std::string& Caption() const { return caption_; }
    const std::vector<std::string>& Columns() const { return columns_; }
    const std::vector<std::string>& Headings() const { return headings_; }
    const std::vector<std::vector<Cell>>& Rows() const { return rows_; }

private:
    std::string caption_;
    std::vector<std::string> columns_;
    std::vector<std::string> headings_;
    std::vector<std::vector<Cell>> rows_;
};

// A field as the files write it: a text as it stands, a number in its
// shortest form (ShortestDecimal).
std::string CellText(const ResultTable::Cell& cell);

std::string EncodeCsv(const ResultTable& table);

}  // namespace display
