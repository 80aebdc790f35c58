// A run's table of results, as its files hold it (the CSV, the workbook):
// the column names, then rows of fields, each a text as it stands or a
// number. Numbers are kept as Reals and written only when a file is made,
// so a run that saves no table pays nothing for them.
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "numbers/real.h"

namespace codecs {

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

}  // namespace codecs
