// The workbook's parts: the package's content types and relationships, the
// workbook with its two sheets, the styles (a bold font for headers), the
// sheets' rows of cells; strings are written inline in their cells.
#include "codecs/xlsx_writer.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "codecs/run_record_text.h"
#include "codecs/xml_text.h"
#include "codecs/zip_writer.h"
#include "console/shortest_decimal.h"
#include "text/utf8.h"

namespace codecs {
namespace {

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationshipNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kResultsSheet = "Результаты";
constexpr std::string_view kInputSheet = "Исходные данные";
// Column widths in characters: the widest content and a margin, within
// what a spreadsheet shows well.
constexpr std::size_t kWidthMargin = 2, kMinWidth = 8, kMaxWidth = 80;
constexpr int kBoldStyle = 1;

// A sheet's cell before it is written: a text or a number's decimal, bold or
// not.
struct Cell {
    std::string text;
    bool number = false;
    bool bold = false;
};
using Row = std::vector<Cell>;

// "A", ..., "Z", "AA", ...: the column of a 0-based index.
std::string ColumnName(std::size_t index) {
    std::string name;
    for (std::size_t n = index + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0, longest = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (text::NextCodePoint(text, at) == '\n') {
            count = 0;
        } else {
            longest = std::max(longest, ++count);
        }
    }
    return longest;
}

std::string Xml(std::string_view text) {
    std::string out;
    AppendXmlText(out, text);
    return out;
}

void AppendCell(std::string& out, const Cell& cell, std::size_t column, std::size_t row) {
    out += "<c r=\"" + ColumnName(column) + std::to_string(row + 1) + "\"";
    if (cell.bold) out += " s=\"" + std::to_string(kBoldStyle) + "\"";
    if (cell.number) {
        out += "><v>" + cell.text + "</v></c>";
    } else {
        out += " t=\"inlineStr\"><is><t xml:space=\"preserve\">" + Xml(cell.text) + "</t></is></c>";
    }
}

// A worksheet: the columns' widths, the first row frozen where asked, the
// rows; empty cells are left out.
std::string Worksheet(const std::vector<Row>& rows, bool freezeHeader) {
    std::vector<std::size_t> widths;
    for (const Row& row : rows) {
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], CharacterCount(row[c].text));
    }
    std::string xml(kXmlDeclaration);
    xml += "<worksheet xmlns=\"" + std::string(kMainNamespace) + "\">";
    xml += "<sheetViews><sheetView workbookViewId=\"0\">";
    if (freezeHeader) xml += "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>";
    xml += "</sheetView></sheetViews>";
    if (!widths.empty()) {
        xml += "<cols>";
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const std::size_t width = std::clamp(widths[c] + kWidthMargin, kMinWidth, kMaxWidth);
            xml += "<col min=\"" + std::to_string(c + 1) + "\" max=\"" + std::to_string(c + 1) + "\" width=\"" +
                   std::to_string(width) + "\" customWidth=\"1\"/>";
        }
        xml += "</cols>";
    }
    xml += "<sheetData>";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        xml += "<row r=\"" + std::to_string(r + 1) + "\">";
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (!rows[r][c].text.empty()) AppendCell(xml, rows[r][c], c, r);
        }
        xml += "</row>";
    }
    return xml + "</sheetData></worksheet>\n";
}

// Whether a text field is a whole number as the CSV writes one ("1", "-3",
// no leading zero, at most 15 digits, which a spreadsheet holds exactly):
// such a field (a kind's number, a 0 or 1 flag) is a number in the sheet.
bool IsWholeNumber(std::string_view text) {
    if (text.starts_with('-')) text.remove_prefix(1);
    if (text.empty() || text.size() > 15 || (text[0] == '0' && text.size() > 1)) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<Row> ResultRows(const ResultTable& table) {
    std::vector<Row> rows;
    Row header;
    for (const std::string& name : table.Columns()) header.push_back({name, false, true});
    rows.push_back(std::move(header));
    for (const auto& cells : table.Rows()) {
        Row row;
        for (const ResultTable::Cell& cell : cells) {
            if (const numbers::Real* number = std::get_if<numbers::Real>(&cell)) {
                row.push_back({console::ShortestDecimal(*number), true});
            } else {
                const std::string& text = std::get<std::string>(cell);
                row.push_back({text, IsWholeNumber(text)});
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<Row> InputRows(const base::RunRecord* record) {
    std::vector<Row> rows = {{{"Вопрос", false, true}, {"Значения", false, true}}};
    if (record == nullptr) return rows;
    for (const base::DialogueAnswer& answer : record->answers) {
        Row row = {{answer.question}};
        for (const std::string& value : answer.values) row.push_back({value});
        rows.push_back(std::move(row));
    }
    rows.push_back({});
    rows.push_back({{"Программа", false, true}, {SoftwareName(*record)}});
    std::string options;
    for (const std::string& option : record->options) options += (options.empty() ? "" : " ") + option;
    rows.push_back({{"Параметры", false, true}, {options.empty() ? "нет" : options}});
    rows.push_back({{"Запись прогона", false, true}, {RunRecordText(*record)}});
    return rows;
}

std::string Workbook() {
    std::string xml(kXmlDeclaration);
    xml += "<workbook xmlns=\"" + std::string(kMainNamespace) + "\" xmlns:r=\"" + std::string(kRelationshipNamespace) +
           "\"><sheets>";
    xml += "<sheet name=\"" + std::string(kResultsSheet) + "\" sheetId=\"1\" r:id=\"rId1\"/>";
    xml += "<sheet name=\"" + std::string(kInputSheet) + "\" sheetId=\"2\" r:id=\"rId2\"/>";
    return xml + "</sheets></workbook>\n";
}

std::string WorkbookRelationships() {
    const std::string type = std::string(kRelationshipNamespace);
    std::string xml(kXmlDeclaration);
    xml += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    xml += "<Relationship Id=\"rId1\" Type=\"" + type + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    xml += "<Relationship Id=\"rId2\" Type=\"" + type + "/worksheet\" Target=\"worksheets/sheet2.xml\"/>";
    xml += "<Relationship Id=\"rId3\" Type=\"" + type + "/styles\" Target=\"styles.xml\"/>";
    return xml + "</Relationships>\n";
}

// The plain font and the bold one, and a cell style for each.
std::string Styles() {
    std::string xml(kXmlDeclaration);
    xml += "<styleSheet xmlns=\"" + std::string(kMainNamespace) + "\">";
    xml +=
        "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
        "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>";
    xml +=
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>";
    xml += "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>";
    xml += "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    xml +=
        "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/></cellXfs>";
    xml += "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";
    return xml + "</styleSheet>\n";
}

std::string ContentTypes() {
    const std::string sheet = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
    std::string xml(kXmlDeclaration);
    xml += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">";
    xml += "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>";
    xml += "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    xml +=
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    xml += "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" + sheet + "\"/>";
    xml += "<Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"" + sheet + "\"/>";
    xml +=
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    return xml + "</Types>\n";
}

std::string PackageRelationships() {
    std::string xml(kXmlDeclaration);
    xml += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    xml += "<Relationship Id=\"rId1\" Type=\"" + std::string(kRelationshipNamespace) +
           "/officeDocument\" Target=\"xl/workbook.xml\"/>";
    return xml + "</Relationships>\n";
}

}  // namespace

std::string EncodeXlsx(const ResultTable& table, const base::RunRecord* record) {
    return EncodeZip({
        {"[Content_Types].xml", ContentTypes()},
        {"_rels/.rels", PackageRelationships()},
        {"xl/workbook.xml", Workbook()},
        {"xl/_rels/workbook.xml.rels", WorkbookRelationships()},
        {"xl/styles.xml", Styles()},
        {"xl/worksheets/sheet1.xml", Worksheet(ResultRows(table), true)},
        {std::string(kInputSheetEntry), Worksheet(InputRows(record), true), true},
    });
}

}  // namespace codecs
