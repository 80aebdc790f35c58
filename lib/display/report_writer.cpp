// The HTML report of a run.
#include "display/report_writer.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "codecs/csv_writer.h"
#include "codecs/run_record_text.h"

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
    "@media print{body{font-size:10pt;max-width:none;margin:0;padding:0}.chart svg{max-width:none}}\n";

// The text with & < > " as character references, for element text and
// attribute values alike.
std::string Escaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += c;
        }
    }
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
    out += "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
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
    out += "<p class=\"run\">Программа " + Escaped(record.program) + " (Practicum) версии " +
           Escaped(record.version);
    if (!record.options.empty()) out += ", параметры " + Escaped(Joined(record.options, " "));
    out += ", запуск <time datetime=\"" + Escaped(report.dateTime) + "\">" + Escaped(report.dateTime) +
           "</time></p>\n</header>\n";
}

// Each question of the dialogue with the values given to it.
void AppendProblem(std::string& out, const base::RunRecord& record) {
    out += "<section aria-labelledby=\"problem\">\n<h2 id=\"problem\">Условие задачи</h2>\n";
    if (record.answers.empty()) {
        out += "<p>Вопросы диалога и введённые значения не записаны.</p>\n</section>\n";
        return;
    }
    out += "<dl>\n";
    for (const base::DialogueAnswer& answer : record.answers) {
        out += "<div><dt>" + Escaped(answer.question) + "</dt><dd>" + Escaped(Joined(answer.values, " ")) +
               "</dd></div>\n";
    }
    out += "</dl>\n</section>\n";
}

void AppendRow(std::string& out, const std::vector<ResultTable::Cell>& row) {
    out += "<tr>";
    for (std::size_t i = 0; i < row.size(); ++i) {
        const bool text = std::holds_alternative<std::string>(row[i]);
        const std::string cell = Escaped(codecs::CellText(row[i]));
        if (i == 0) {
            out += "<th scope=\"row\"" + std::string(text ? " class=\"text\"" : "") + ">" + cell + "</th>";
        } else {
            out += (text ? "<td class=\"text\">" : "<td>") + cell + "</td>";
        }
    }
    out += "</tr>\n";
}

void AppendTable(std::string& out, const ResultTable& table) {
    out += "<section aria-labelledby=\"results\">\n<h2 id=\"results\">Результаты</h2>\n";
    const bool flows = table.Rows().size() > kFlowingRows;
    if (flows) out += "<div class=\"flow\">\n";
    out += "<table>\n";
    if (!table.Caption().empty()) out += "<caption>" + Escaped(table.Caption()) + "</caption>\n";
    out += "<thead><tr>";
    for (const std::string& heading : table.Headings()) out += "<th scope=\"col\">" + Escaped(heading) + "</th>";
    out += "</tr></thead>\n<tbody>\n";
    for (const auto& row : table.Rows()) AppendRow(out, row);
    out += "</tbody>\n</table>\n";
    if (flows) out += "</div>\n";
    out += "</section>\n";
}

void AppendChart(std::string& out, const RunReport& report) {
    out += "<section aria-labelledby=\"chart\">\n<h2 id=\"chart\">График</h2>\n<figure>\n"
           "<div class=\"chart\" role=\"img\" aria-label=\"" + Escaped(report.chartDescription) + "\">\n";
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
    out += "<pre id=\"" + std::string(kRecordElementId) + "\" hidden>" + Escaped(codecs::RunRecordText(record)) +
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
