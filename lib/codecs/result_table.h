// A run's table of results, as its files hold it (the CSV, the workbook,
// the report): the column names, then rows of fields, each a text as it
// stands or a number; for the report a caption and a Russian heading for
// each column. Numbers are kept as Reals and written only when a file is
// made, so a run that saves no table pays nothing for them.
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "numbers/real.h"

namespace codecs {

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

}  // namespace codecs
