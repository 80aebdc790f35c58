// A run's table of results and its CSV file (RFC 4180): UTF-8, the column
// names first, then one line a row, fields apart by commas, every line ended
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

class ResultTable {
public:
    // One field: a text as it stands, or a number.
    using Cell = std::variant<std::string, numbers::Real>;

    explicit ResultTable(std::vector<std::string> columns) : columns_(std::move(columns)) {}
    void AddRow(std::vector<Cell> cells) { rows_.push_back(std::move(cells)); }

    const std::vector<std::string>& Columns() const { return columns_; }
    const std::vector<std::vector<Cell>>& Rows() const { return rows_; }

private:
    std::vector<std::string> columns_;
    std::vector<std::vector<Cell>> rows_;
};

std::string EncodeCsv(const ResultTable& table);

}  // namespace display
