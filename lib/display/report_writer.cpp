// The HTML report of a run.
#include "display/report_writer.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "codecs/csv_writer.h"
#include "codecs/markup_record.h"
#include "codecs/run_record_text.h"
#include "codecs/xml_text.h"
#include "display/table_parts.h"
#include "text/utf8.h"

namespace display {
namespace {

// Tables longer than this flow in columns, side by side, so that a long one
// takes pages of columns instead of a page for every few dozen rows.
constexpr std::size_t kFlowingRows = 60;

// The style: the screen a column of text; on paper A4 with the wider margin
// on the left for binding, the chart as wide as the text at 4:3, no table
// row, figure or question split over two pages, a heading kept with what
// follows it (a table's head repeats on each page by itself).
constexpr std::string_view kStyle =
    "body{font:16px/1.4 sans-serif;color:#000;background:#fff;max-width:60em;margin:1.5em auto;padding:0 1em}\n"
    "h1{font-size:1.35em;margin:0 0 .3em}\n"
    "h2{font-size:1.1em;margin:1.2em 0 .4em;break-after:avoid}\n"
    ".run{margin:0}\n"
    "time{white-space:nowrap}\n"
    "dl{margin:0}\n"
    "dl div{display:flex;flex-wrap:wrap;gap:0 1em;break-inside:avoid}\n"
    "dd{margin:0;font-family:monospace}\n"
    "table{border-collapse:collapse;font-variant-numeric:tabular-nums}\n"
    "caption{text-align:left;padding-bottom:.3em}\n"
    "th,td{border:1px solid #777;padding:.1em .45em}\n"
    "td,tbody th{text-align:right;font-weight:normal}\n"
    ".text{text-align:left}\n"
    "tr{break-inside:avoid}\n"
    ".flow{columns:18em;column-gap:1.5em;font-size:.85em;line-height:1.2}\n"
    ".flow table{width:100%}\n"
    "figure{margin:0;break-inside:avoid}\n"
    ".chart svg{display:block;width:100%;max-width:640px;height:auto;aspect-ratio:4/3}\n"
    "pre{white-space:pre-wrap;margin:0}\n"
    "@page{size:A4;margin:20mm 15mm 20mm 30mm}\n"
    "@media print{body{font-size:10pt;max-width:none;margin:0;padding:0}table{font-size:9pt}"
    ".chart svg{max-width:none}}\n";

// The text with & < > " as character references (and a control character
// HTML does not allow as U+FFFD), for element text and attribute values alike.
std::string Escaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    codecs::AppendXmlText(escaped, text);
    return escaped;
}

// The items joined by the separator.
template <typename Items>
std::string Joined(const Items& items, std::string_view separator) {
    std::string joined;
    for (const auto& item : items) {
        if (!joined.empty()) joined += separator;
        joined += item;
    }
    return joined;
}

std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return line;
}

void AppendHead(std::string& out, const RunReport& report) {
    const base::RunRecord& record = report.record;
    out +=
        "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out += "<meta name=\"generator\" content=\"" + Escaped(codecs::SoftwareName(record)) + "\">\n";
    out += "<title>" + Escaped(record.program) + ": отчёт о запуске " + Escaped(report.dateTime) + "</title>\n";
    out += "<style>\n";
    out += kStyle;
    out += "</style>\n</head>\n<body>\n";
}

void AppendHeading(std::string& out, const RunReport& report) {
    const base::RunRecord& record = report.record;
    out += "<header>\n<h1>" + Escaped(OneLine(report.summary)) + "</h1>\n";
    out += "<p class=\"run\">Программа " + Escaped(record.program) + " (Practicum) версии " + Escaped(record.version);
    if (!record.options.empty()) out += ", параметры " + Escaped(Joined(record.options, " "));
    out += ", запуск <time datetime=\"" + Escaped(report.dateTime) + "\">" + Escaped(report.dateTime) +
           "</time></p>\n</header>\n";
}

// Each question of the dialogue with the values given to it (none, when
// the run ended at its first value).
void AppendProblem(std::string& out, const base::RunRecord& record) {
    out += "<section aria-labelledby=\"problem\">\n<h2 id=\"problem\">Условие задачи</h2>\n";
    if (record.answers.empty()) {
        out += "<p>Ни одно введённое значение не было принято.</p>\n</section>\n";
        return;
    }
    out += "<dl>\n";
    for (const base::DialogueAnswer& answer : record.answers) {
        out += "<div><dt>" + Escaped(answer.question) + "</dt><dd>" + Escaped(Joined(answer.values, " ")) +
               "</dd></div>\n";
    }
    out += "</dl>\n</section>\n";
}

// A field of the table as the report writes it: its text, and whether it
// is a text rather than a number (set to the left).
struct Field {
    std::string text;
    bool isText = false;
};
using Fields = std::vector<std::vector<Field>>;

// Every field's text, made once: a number's shortest decimal is dear.
Fields FieldsOf(const ResultTable& table) {
    Fields fields;
    fields.reserve(table.Rows().size());
    for (const auto& row : table.Rows()) {
        std::vector<Field>& out = fields.emplace_back();
        out.reserve(row.size());
        for (const ResultTable::Cell& cell : row) {
            out.push_back({codecs::CellText(cell), std::holds_alternative<std::string>(cell)});
        }
    }
    return fields;
}

// How wide a column prints, in hundredths of an em of the tables' printed
// type (9 pt, the printed text 165 mm wide: 52 em): its widest field, or the
// longest word of its heading, which wraps between words, and the cell's
// padding and rulings. A number does not wrap, a text wraps between words
// and after a hyphen. The widths are those of the sans-serif type's digits
// and about its letters (bold in the heading); the estimate keeps clear of
// the text's width.
constexpr int kPrintedTextWidth = 5000;
constexpr int kCellSidesWidth = 100;

int CharacterWidth(char32_t c, bool bold) {
    if (c == '.' || c == ',' || c == '-' || c == '/' || c == '(' || c == ')' || c == ' ') return bold ? 42 : 36;
    if (c == '=' || c == '+' || c == '^') return 84;
    return bold ? 72 : 64;
}

// The widest run of the text that does not wrap.
int WidestRun(std::string_view text, bool wraps, bool bold) {
    int widest = 0;
    int run = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const char32_t c = byte < 0x80 ? text[at++] : text::NextCodePoint(text, at);
        if (wraps && c == ' ') {
            run = 0;
            continue;
        }
        run += CharacterWidth(c, bold);
        widest = std::max(widest, run);
        if (wraps && c == '-') run = 0;
    }
    return widest;
}

int ColumnWidth(const Fields& fields, std::string_view heading, std::size_t column) {
    int widest = WidestRun(heading, true, true);
    for (const auto& row : fields) {
        if (column < row.size()) widest = std::max(widest, WidestRun(row[column].text, row[column].isText, false));
    }
    return widest + kCellSidesWidth;
}

void AppendRow(std::string& out, const std::vector<Field>& row, std::span<const std::size_t> columns) {
    out += "<tr>";
    for (const std::size_t i : columns) {
        if (i >= row.size()) continue;
        const bool heading = i == 0;
        if (heading) {
            out += row[i].isText ? "<th scope=\"row\" class=\"text\">" : "<th scope=\"row\">";
        } else {
            out += row[i].isText ? "<td class=\"text\">" : "<td>";
        }
        // A number's digits, sign, point and exponent need no escaping.
        if (row[i].isText) {
            codecs::AppendXmlText(out, row[i].text);
        } else {
            out += row[i].text;
        }
        out += heading ? "</th>" : "</td>";
    }
    out += "</tr>\n";
}

// One part of the table's columns; the parts after the first say that they
// go on with it.
void AppendTablePart(std::string& out, const ResultTable& table, const Fields& fields,
                     std::span<const std::size_t> columns, bool first) {
    out += "<table>\n";
    if (first && !table.Caption().empty()) out += "<caption>" + Escaped(table.Caption()) + "</caption>\n";
    if (!first) {
        out += "<caption>" +
               (table.Caption().empty() ? "Продолжение таблицы" : Escaped(table.Caption()) + " (продолжение)") +
               "</caption>\n";
    }
    out += "<thead><tr>";
    for (const std::size_t i : columns) out += "<th scope=\"col\">" + Escaped(table.Headings()[i]) + "</th>";
    out += "</tr></thead>\n<tbody>\n";
    for (const auto& row : fields) AppendRow(out, row, columns);
    out += "</tbody>\n</table>\n";
}

// The table, in parts one below the other when it is wider than the
// printed text.
void AppendTable(std::string& out, const ResultTable& table) {
    out += "<section aria-labelledby=\"results\">\n<h2 id=\"results\">Результаты</h2>\n";
    const Fields fields = FieldsOf(table);
    std::vector<int> widths;
    for (std::size_t i = 0; i < table.Headings().size(); ++i) {
        widths.push_back(ColumnWidth(fields, table.Headings()[i], i));
    }
    const bool flows = table.Rows().size() > kFlowingRows;
    if (flows) out += "<div class=\"flow\">\n";
    const auto parts = ColumnParts(widths, kPrintedTextWidth);
    for (std::size_t part = 0; part < parts.size(); ++part) {
        AppendTablePart(out, table, fields, parts[part], part == 0);
    }
    if (flows) out += "</div>\n";
    out += "</section>\n";
}

void AppendChart(std::string& out, const RunReport& report) {
    out +=
        "<section aria-labelledby=\"chart\">\n<h2 id=\"chart\">График</h2>\n<figure>\n"
        "<div class=\"chart\" role=\"img\" aria-label=\"" +
        Escaped(report.chartDescription) + "\">\n";
    out += report.svg;
    out += "</div>\n</figure>\n</section>\n";
}

// Why the run ended without its chart, a paragraph for each line of the
// reason, under a heading that says whether it was stopped.
void AppendEnding(std::string& out, const RunEnding& ending) {
    out += "<section aria-labelledby=\"ending\">\n<h2 id=\"ending\">";
    out += ending.exitCode == 0 ? "Расчёт не выполнен" : "Выполнение прервано";
    out += "</h2>\n";
    std::string_view reason = ending.reason;
    while (!reason.empty()) {
        const std::size_t end = std::min(reason.find('\n'), reason.size());
        out += "<p>" + Escaped(reason.substr(0, end)) + "</p>\n";
        reason.remove_prefix(std::min(end + 1, reason.size()));
    }
    out += "<p>Код завершения: " + std::to_string(ending.exitCode) + ".</p>\n</section>\n";
}

void AppendBlock(std::string& out, const ReportBlock& block) {
    out += "<section aria-labelledby=\"block\">\n<h2 id=\"block\">" + Escaped(block.heading) + "</h2>\n";
    // A line end right after <pre> is dropped by the reader, so one is
    // written for a text that starts with its own.
    out += "<pre>\n" + Escaped(block.text) + "</pre>\n</section>\n";
}

void AppendRecord(std::string& out, const base::RunRecord& record) {
    out += "<pre id=\"" + std::string(codecs::kHtmlRecordId) + "\" hidden>" + Escaped(codecs::RunRecordText(record)) +
           "</pre>\n";
}

}  // namespace

std::string EncodeReport(const RunReport& report) {
    std::string html;
    html.reserve(report.svg.size() + 8192 + (report.table ? 64 * report.table->Rows().size() : 0));
    AppendHead(html, report);
    AppendHeading(html, report);
    html += "<main>\n";
    AppendProblem(html, report.record);
    if (report.table) AppendTable(html, *report.table);
    if (report.ending) {
        AppendEnding(html, *report.ending);
    } else {
        AppendChart(html, report);
    }
    if (report.block) AppendBlock(html, *report.block);
    html += "</main>\n";
    AppendRecord(html, report.record);
    html += "</body>\n</html>\n";
    return html;
}

}  // namespace display
