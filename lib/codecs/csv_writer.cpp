// The CSV file of a table of results.
#include "codecs/csv_writer.h"

#include "console/shortest_decimal.h"

namespace codecs {
namespace {

void AppendField(std::string& out, const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendCell(std::string& out, const ResultTable::Cell& cell) { AppendField(out, CellText(cell)); }

template <typename Fields, typename Append>
void AppendLine(std::string& out, const Fields& fields, Append append) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ',';
        append(out, fields[i]);
    }
    out += '\n';
}

}  // namespace

std::string CellText(const ResultTable::Cell& cell) {
    if (const numbers::Real* number = std::get_if<numbers::Real>(&cell)) return console::ShortestDecimal(*number);
    return std::get<std::string>(cell);
}

std::string EncodeCsv(const ResultTable& table) {
    std::string csv;
    AppendLine(csv, table.Columns(), AppendField);
    for (const auto& row : table.Rows()) AppendLine(csv, row, AppendCell);
    return csv;
}

}  // namespace codecs
