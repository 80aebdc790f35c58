// The HTML report from plain inputs: a document that needs nothing from
// outside, the problem, the table with its headings and the CSV's numbers,
// the chart inline with its text alternative or the run's ending in its
// place, the extra block, every text escaped, and the record of the run read
// back from its element; and the report a --save .html file gets, beside the
// SVG of the same chart, dated by the clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "codecs/run_record_text.h"
#include "display/file_driver.h"
#include "display/report_writer.h"
#include "display/result_table.h"
#include "numbers/extended.h"
#include "program_run.h"
#include "raster/chart.h"
#include "report_file.h"

namespace {

using display::EncodeReport;
using display::ResultTable;
using display::RunReport;

// Every text a run gives the report, with the characters HTML reserves.
base::RunRecord Record() {
    return {"ivpsolve",
            "9.9 <b>",
            {"--exact", "--x=\"&\""},
            {{"Введите интервал [a,b] ", {"0", "1"}}, {"Шаг h <&> ", {"0.25"}}, {"Пусто ", {}}}};
}

ResultTable Table(int rows) {
    ResultTable table("Решения & <узлы>", {{"x", "x"}, {"name", "Метод \"Эйлера\""}, {"y", "y"}});
    for (int i = 0; i < rows; ++i) {
        table.AddRow({numbers::Real(numbers::Extended(i) / numbers::Extended(10)), "a<b", numbers::Real(-3)});
    }
    return table;
}

RunReport Report(const ResultTable* table) {
    RunReport report;
    report.summary = "Решение задачи Коши y'=x*(y+2)-x^3,\nметодами <трёх>";
    report.dateTime = "2025-03-01T14:05:09+03:00";
    report.record = Record();
    report.table = table;
    report.svg = "<svg id=\"chart-svg\"><text>&amp;</text></svg>\n";
    report.chartDescription = "График программы ivpsolve. \"a\" & <b>.";
    return report;
}

// The count of the text in the document.
int Count(const std::string& html, const std::string& text) {
    int count = 0;
    for (std::size_t at = html.find(text); at != std::string::npos; at = html.find(text, at + 1)) ++count;
    return count;
}

TEST(ReportWriter, IsOneDocumentThatNeedsNothingFromOutside) {
    const ResultTable table = Table(2);
    const std::string html = EncodeReport(Report(&table));
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"));
    EXPECT_TRUE(html.ends_with("</body>\n</html>\n"));
    for (const char* outside : {"<script", "<link", "<img", "<iframe", " src=", "href=\"http", "url(", "@import"}) {
        EXPECT_EQ(Count(html, outside), 0) << outside;
    }
    EXPECT_EQ(Count(html, "<title>ivpsolve: отчёт о запуске 2025-03-01T14:05:09+03:00</title>"), 1);
    EXPECT_EQ(Count(html, "<h1>Решение задачи Коши y'=x*(y+2)-x^3, методами &lt;трёх&gt;</h1>"), 1);
    EXPECT_EQ(Count(html,
                    "версии 9.9 &lt;b&gt;, параметры --exact --x=&quot;&amp;&quot;, запуск <time "
                    "datetime=\"2025-03-01T14:05:09+03:00\">2025-03-01T14:05:09+03:00</time>"),
              1);
    EXPECT_EQ(Count(html, "@page{size:A4;"), 1);
}

TEST(ReportWriter, ListsTheProblemAsTyped) {
    const std::string html = EncodeReport(Report(nullptr));
    EXPECT_EQ(Count(html,
                    "<dl>\n<div><dt>Введите интервал [a,b] </dt><dd>0 1</dd></div>\n"
                    "<div><dt>Шаг h &lt;&amp;&gt; </dt><dd>0.25</dd></div>\n"
                    "<div><dt>Пусто </dt><dd></dd></div>\n</dl>"),
              1);
    RunReport unrecorded = Report(nullptr);
    unrecorded.record.answers.clear();
    const std::string without = EncodeReport(unrecorded);
    EXPECT_EQ(Count(without, "<dl>"), 0);
    EXPECT_EQ(Count(without, "<p>Ни одно введённое значение не было принято.</p>"), 1);
}

TEST(ReportWriter, TablesEveryRowWithHeadingsAndTheShortestNumbers) {
    const ResultTable table = Table(3);
    const std::string html = EncodeReport(Report(&table));
    EXPECT_EQ(Count(html,
                    "<table>\n<caption>Решения &amp; &lt;узлы&gt;</caption>\n"
                    "<thead><tr><th scope=\"col\">x</th><th scope=\"col\">Метод &quot;Эйлера&quot;</th>"
                    "<th scope=\"col\">y</th></tr></thead>\n<tbody>\n"
                    "<tr><th scope=\"row\">0</th><td class=\"text\">a&lt;b</td><td>-3</td></tr>\n"
                    "<tr><th scope=\"row\">0.1</th><td class=\"text\">a&lt;b</td><td>-3</td></tr>\n"
                    "<tr><th scope=\"row\">0.2</th><td class=\"text\">a&lt;b</td><td>-3</td></tr>\n"
                    "</tbody>\n</table>"),
              1);
    EXPECT_EQ(Count(EncodeReport(Report(nullptr)), "<table"), 0);
    ResultTable texts({"a", "b"});
    texts.AddRow({"1", numbers::Real(2)});
    EXPECT_EQ(Count(EncodeReport(Report(&texts)), "<tr><th scope=\"row\" class=\"text\">1</th><td>2</td></tr>"), 1);
}

// A table wider than the printed text: parts one below the other, each led
// by the rows' first field, every other column in one part, in order.
TEST(ReportWriter, PutsAWideTableInPartsEachLedByTheFirstColumn) {
    std::vector<display::TableColumn> columns = {{"x", "Узел"}};
    for (int i = 1; i <= 8; ++i) columns.push_back({"e" + std::to_string(i), "Погрешность " + std::to_string(i)});
    ResultTable table("Погрешности", columns);
    for (int row = 1; row <= 2; ++row) {
        std::vector<ResultTable::Cell> cells = {numbers::Real(row)};
        for (int i = 1; i <= 8; ++i) cells.push_back(numbers::Real(numbers::Extended(-i) / numbers::Extended(7)));
        table.AddRow(cells);
    }
    const std::string html = EncodeReport(Report(&table));
    const int parts = Count(html, "<table>");
    EXPECT_GE(parts, 2);
    EXPECT_EQ(Count(html, "<caption>Погрешности</caption>"), 1);
    EXPECT_EQ(Count(html, "<caption>Погрешности (продолжение)</caption>"), parts - 1);
    EXPECT_EQ(Count(html, "<thead><tr><th scope=\"col\">Узел</th>"), parts);
    EXPECT_EQ(Count(html, "<tr><th scope=\"row\">1</th>"), parts);
    std::size_t after = 0;
    for (int i = 1; i <= 8; ++i) {
        const std::string heading = "<th scope=\"col\">Погрешность " + std::to_string(i) + "</th>";
        EXPECT_EQ(Count(html, heading), 1) << i;
        EXPECT_GT(html.find(heading), after) << i;
        after = html.find(heading);
    }
    EXPECT_EQ(Count(html, "<td>"), 16) << "each field but the first of a row once";
}

// Where a table is parted: a field of 13 digits prints 9.25 em wide in its
// cell (the 9 pt type's digits 0.636 em, the padding and rulings 0.98), so
// five such columns (46 em) fit the printed text (52 em) and six (55.5 em)
// do not.
TEST(ReportWriter, PartsATableOnlyWhenItIsWiderThanThePrintedText) {
    for (const auto& [columns, parts] : {std::pair{5, 1}, {6, 2}}) {
        std::vector<display::TableColumn> headings;
        std::vector<ResultTable::Cell> row;
        for (int i = 0; i < columns; ++i) {
            headings.push_back({"c" + std::to_string(i), "c"});
            row.push_back("1234567890123");
        }
        ResultTable table("", headings);
        table.AddRow(row);
        EXPECT_EQ(Count(EncodeReport(Report(&table)), "<table>"), parts) << columns << " columns";
    }
}

TEST(ReportWriter, FlowsOnlyALongTableInColumns) {
    for (const auto& [rows, flows] : {std::pair{60, false}, {61, true}}) {
        const ResultTable table = Table(rows);
        const std::string html = EncodeReport(Report(&table));
        EXPECT_EQ(Count(html, "<div class=\"flow\">\n<table>"), flows ? 1 : 0) << rows;
        EXPECT_EQ(Count(html, "<tr><th scope=\"row\">"), rows);
    }
}

TEST(ReportWriter, ShowsTheChartWithItsAlternativeOrTheEndingInItsPlace) {
    RunReport report = Report(nullptr);
    EXPECT_EQ(Count(EncodeReport(report),
                    "<figure>\n<div class=\"chart\" role=\"img\" aria-label=\"График программы ivpsolve. "
                    "&quot;a&quot; &amp; &lt;b&gt;.\">\n<svg id=\"chart-svg\"><text>&amp;</text></svg>\n</div>\n"
                    "</figure>"),
              1);
    report.ending = display::RunEnding{207, "a = b: масштаб <не> определён"};
    const std::string failed = EncodeReport(report);
    EXPECT_EQ(Count(failed, "<svg"), 0);
    EXPECT_EQ(Count(failed, "<figure"), 0);
    EXPECT_EQ(Count(failed,
                    "<h2 id=\"ending\">Выполнение прервано</h2>\n<p>a = b: масштаб &lt;не&gt; определён</p>\n"
                    "<p>Код завершения: 207.</p>"),
              1);
    // A run that ends well without its chart: a paragraph for each line.
    report.ending = display::RunEnding{0, "Строка <1>\nСтрока 2"};
    EXPECT_EQ(Count(EncodeReport(report),
                    "<h2 id=\"ending\">Расчёт не выполнен</h2>\n<p>Строка &lt;1&gt;</p>\n"
                    "<p>Строка 2</p>\n<p>Код завершения: 0.</p>\n</section>"),
              1);
}

TEST(ReportWriter, KeepsTheExtraBlockAsItStands) {
    RunReport report = Report(nullptr);
    EXPECT_EQ(Count(EncodeReport(report), "<pre>"), 0);
    report.block = display::ReportBlock{"Погрешности & порядки", "\n  h   e<1>\n0.1  3E-4\n"};
    const std::string html = EncodeReport(report);
    EXPECT_EQ(
        Count(html, "<h2 id=\"block\">Погрешности &amp; порядки</h2>\n<pre>\n\n  h   e&lt;1&gt;\n0.1  3E-4\n</pre>"),
        1);
    EXPECT_LT(html.find("</figure>"), html.find("<h2 id=\"block\">"));
}

TEST(ReportWriter, RecordsTheRunInItsElementReadBackAsItWasGiven) {
    const std::string html = EncodeReport(Report(nullptr));
    EXPECT_EQ(Count(html, "<pre id=\"practicum-record\" hidden>#practicum-input 1\n#program ivpsolve\n"), 1);
    const auto text = testing_support::ReadReportRecord(html);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, codecs::RunRecordText(Record()));
    const codecs::ParsedRunRecord parsed = codecs::ParseRunRecordText(*text);
    EXPECT_EQ(parsed.fault, "");
    EXPECT_EQ(parsed.record.version, "9.9 <b>");
    EXPECT_EQ(parsed.record.options, Record().options);
    ASSERT_EQ(parsed.record.answers.size(), 3u);
    EXPECT_EQ(parsed.record.answers[1].question, "Шаг h <&> ");
    EXPECT_EQ(parsed.record.answers[0].values, (std::vector<std::string>{"0", "1"}));
}

// The files of a run's chart saved in-process with the run's facts and a
// fixed clock, as program start-up and a test give them.
class ReportFile : public testing::Test {
protected:
    static codecs::LocalTime FixedClock() { return {2031, 12, 24, 23, 59, 58, -60}; }

    void SetUp() override {
        chart_.SetColor(raster::yellow);
        chart_.OutTextXY(10, 20, "Заголовок");
        chart_.Line(0, 0, 5, 5);
        display::SetRunFacts([] { return display::RunFacts{{"curvefit", "1.2.3", {}, {}}, "Подбирает формулу"}; });
        display::SetLocalClock(FixedClock);
    }
    void TearDown() override {
        display::SetRunFacts(nullptr);
        display::SetLocalClock(nullptr);
    }

    raster::Chart chart_;
    ResultTable table_ = Table(1);
};

TEST_F(ReportFile, HoldsTheChartsSvgAndTextsTheRunsFactsAndTheClocksTime) {
    const auto html = display::EncodeChartFile("report.HTML", chart_, &table_);
    ASSERT_TRUE(html);
    const std::string svg = *display::EncodeChartFile("chart.svg", chart_, &table_);
    EXPECT_EQ(Count(*html, "role=\"img\" aria-label=\"График программы curvefit. Заголовок.\">\n" + svg + "</div>"), 1);
    EXPECT_EQ(Count(*html, "<h1>Подбирает формулу</h1>"), 1);
    EXPECT_EQ(Count(*html, "<time datetime=\"2031-12-24T23:59:58-01:00\">"), 1);
    EXPECT_EQ(Count(*html, "<caption>Решения &amp; &lt;узлы&gt;</caption>"), 1);
    EXPECT_EQ(testing_support::ReadReportRecord(*html), codecs::RunRecordText({"curvefit", "1.2.3", {}, {}}));
}

// The report of a failed run, dated and filled as the others are: the table
// it had made, the reason in the chart's place; none for a failure that
// gives no reason.
TEST_F(ReportFile, OfAFailedRunGivesTheReasonInTheChartsPlace) {
    const auto html = display::EncodeFailureReport({2, {}, {}, "Шаг <h>"}, &chart_, &table_);
    ASSERT_TRUE(html);
    EXPECT_EQ(testing_support::ReadReportEnding(*html), "Выполнение прервано\nШаг <h>\nКод завершения: 2.");
    EXPECT_EQ(Count(*html, "<svg"), 0);
    EXPECT_EQ(Count(*html, "<h1>Подбирает формулу</h1>"), 1);
    EXPECT_EQ(Count(*html, "<time datetime=\"2031-12-24T23:59:58-01:00\">"), 1);
    EXPECT_EQ(Count(*html, "<caption>Решения &amp; &lt;узлы&gt;</caption>"), 1);
    EXPECT_EQ(testing_support::ReadReportRecord(*html), codecs::RunRecordText({"curvefit", "1.2.3", {}, {}}));
    EXPECT_EQ(Count(*display::EncodeFailureReport({2, {}, {}, "Шаг"}, nullptr, nullptr), "<table"), 0);
    EXPECT_FALSE(display::EncodeFailureReport({1, {}, {}, {}}, &chart_, &table_));
}

// The system's clock as the report gives it: the local time with its offset
// from UTC, as the time zone has it.
TEST_F(ReportFile, IsDatedByTheLocalClockWithItsOffset) {
    display::SetLocalClock(nullptr);
    const std::regex kIso8601("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}");
    const char* saved = std::getenv("TZ");
    const std::string before = saved ? saved : "";
    for (const auto& [zone, offset] : {std::pair{"<+03>-3", "+03:00"}, {"<-0530>5:30", "-05:30"}, {"UTC0", "+00:00"}}) {
        setenv("TZ", zone, 1);
        tzset();
        const std::string html = *display::EncodeChartFile("report.html", chart_, nullptr);
        const std::size_t at = html.find("<time datetime=\"") + 16;
        const std::string now = html.substr(at, html.find('"', at) - at);
        EXPECT_TRUE(std::regex_match(now, kIso8601)) << now;
        EXPECT_TRUE(now.ends_with(offset)) << now;
    }
    if (saved) {
        setenv("TZ", before.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

}  // namespace
