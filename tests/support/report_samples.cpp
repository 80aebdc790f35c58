// Writes reports of the kinds no example's run makes yet into the folder
// given, for the checks that read reports as their readers do (the HTML
// checker, Chromium's print): a run whose dialogue is recorded, with a table
// as long as bvpsolve's longest, an extra block and the characters HTML
// reserves; a run that ended without its chart; a refused run without a
// table; a dialogue and a table whose questions and rows are many lines
// tall, each longer than a page, each question or row marked by a word of
// its own in all its text ("в7", "ряд7").
// Usage: report_samples FOLDER
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "codecs/svg_writer.h"
#include "display/chart_description.h"
#include "display/report_writer.h"
#include "display/result_table.h"
#include "numbers/extended.h"
#include "raster/chart.h"

namespace {

using display::ResultTable;
using display::RunReport;

// A chart with a frame, its scale labels, a curve and captions.
raster::Chart SampleChart() {
    raster::Chart chart;
    chart.SetColor(raster::lightBlue);
    for (int i = 0; i <= 10; ++i) {
        chart.Line(70 + 50 * i, 40, 70 + 50 * i, 390);
        chart.Line(70, 40 + 35 * i, 570, 40 + 35 * i);
    }
    chart.SetColor(raster::yellow);
    for (int i = 0; i <= 10; ++i) {
        chart.OutTextXY(54 + 50 * i, 400, std::to_string(i) + ".00");
        chart.OutTextXY(20, 36 + 35 * i, std::to_string(10 - i) + ".00");
    }
    chart.OutTextXY(200, 10, "ПРОБНЫЙ ГРАФИК & <ТЕКСТ>");
    chart.OutTextXY(100, 430, "Сумма квадратов отклонений равна 0.0066");
    chart.SetColor(raster::green);
    for (int x = 70; x < 570; ++x) chart.PutPixel(x, 390 - (x - 70) * (x - 70) / 720, raster::green);
    return chart;
}

ResultTable SampleTable(int rows) {
    ResultTable table("Решение в узлах сетки & <проба>", {{"x", "x"}, {"y", "y"}, {"note", "Примечание"}});
    for (int j = 0; j < rows; ++j) {
        const numbers::Extended x = numbers::Extended(j) / numbers::Extended(7);
        table.AddRow({numbers::Real(x), numbers::Real(x * x - numbers::Extended(1) / numbers::Extended(3)),
                      j % 5 == 0 ? "узел \"<&>\"" : ""});
    }
    return table;
}

RunReport SampleReport(const raster::Chart& chart, const ResultTable* table) {
    RunReport report;
    report.summary = "Решение краевой задачи y''+P*y'+G*y=F конечно-разностным методом & <прогонкой>";
    report.dateTime = "2025-03-01T14:05:09+03:00";
    report.record = {"bvpsolve",
                     "1.0.0",
                     {"--exact"},
                     {{"Введите коэффициенты уравнения P, G, F ", {"0", "0", "2"}},
                      {"Введите граничные условия в точке a: A0, A1, A ", {"1", "0", "0"}},
                      {"Введите граничные условия в точке b: B0, B1, B ", {"1", "0", "1"}},
                      {"Введите интервал [a,b] ", {"0", "1"}},
                      {"Введите шаг сетки h ", {"0.0526315789473684"}}}};
    report.table = table;
    report.svg = codecs::EncodeSvg(chart.Calls(), &report.record);
    report.chartDescription = display::ChartDescription("bvpsolve", chart.Calls());
    return report;
}

// Rows whose text cell wraps over several lines.
ResultTable TallRows() {
    ResultTable table("Высокие строки", {{"n", "№"}, {"text", "Текст"}});
    for (int row = 1; row <= 30; ++row) {
        const std::string mark = "ряд" + std::to_string(row);
        std::string text = mark;
        for (int i = 0; i < 60; ++i) text += " " + mark;
        table.AddRow({mark, text});
    }
    return table;
}

// Questions whose values wrap over several lines, each question marked by
// a word of its own in its text and its values ("в7").
std::vector<base::DialogueAnswer> TallAnswers() {
    std::vector<base::DialogueAnswer> answers;
    for (int question = 1; question <= 30; ++question) {
        const std::string mark = "в" + std::to_string(question);
        answers.push_back({"Вопрос " + mark + " ", std::vector<std::string>(90, mark)});
    }
    return answers;
}

bool Write(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: report_samples FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const raster::Chart chart = SampleChart();
    const ResultTable table = SampleTable(20);
    RunReport recorded = SampleReport(chart, &table);
    recorded.block = display::ReportBlock{
        "Погрешности и порядки", "  h       max|y-u|   порядок\n0.1     2.5E-04    -\n0.05    6.3E-05    1.99\n"};
    RunReport failed = SampleReport(chart, &table);
    failed.ending = display::RunEnding{207, "a = b: масштаб графика по оси X не определён (длина отрезка равна нулю)"};
    RunReport refused = SampleReport(chart, nullptr);
    refused.record.answers.resize(2);
    refused.ending = display::RunEnding{2, "Число шагов не может превышать 50"};
    const ResultTable tall = TallRows();
    RunReport tallRows = SampleReport(chart, &tall);
    tallRows.record.answers = TallAnswers();
    const bool written = Write(folder + "/sample-recorded.html", display::EncodeReport(recorded)) &&
                         Write(folder + "/sample-tall-rows.html", display::EncodeReport(tallRows)) &&
                         Write(folder + "/sample-failed.html", display::EncodeReport(failed)) &&
                         Write(folder + "/sample-refused.html", display::EncodeReport(refused));
    return written ? 0 : 1;
}
