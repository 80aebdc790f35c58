// The one graphics surface of the program: the chart it owns, drawn on by
// the drawing calls, the driver InitGraph detects, and the key wait.
#include "display/graph.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/run_error.h"
#include "console/console.h"
#include "display/file_driver.h"
#include "display/output_driver.h"
#include "display/page_driver.h"
#include "display/terminal_image_driver.h"
#include "display/window_driver.h"
#include "terminal/terminal.h"

namespace display {
namespace {

constexpr int kNotInitializedExitCode = 1;
// How to get a chart shown: said on standard error at start-up when nothing
// can show the chart, and after the graphics error when InitGraph found no
// way to show it all the same.
constexpr std::string_view kNoDisplayAdvice =
    "укажите --save ФАЙЛ.png, запустите программу в графическом сеансе или в терминале, который "
    "рисует изображения";

// The drivers InitGraph tries, in order; the first that opens serves.
constexpr DriverOpener kDriverDetection[] = {
    OpenFileDriver,
    OpenWindowDriver,
    OpenTerminalImageDriver,
    OpenPageDriver,
};

struct GraphState {
    DriverSettings settings;               // fixed by StartGraph
    std::string keptFilesLine;             // made by StartGraph, said when a run fails
    std::unique_ptr<OutputDriver> driver;  // set while the surface is open
    std::optional<raster::Chart> chart;    // made by InitGraph; its picture (150 KB) when first asked for
    std::optional<ResultTable> table;      // handed over by the program
    std::optional<std::string> ending;     // why the run ends well without its chart
    bool initTried = false;                // InitGraph ran (and may have found no driver)
};

GraphState& Graph() {
    static GraphState state;
    return state;
}

// The chart every drawing call draws on; ends the program when the surface
// is not open.
raster::Chart& OpenChart() {
    GraphState& graph = Graph();
    if (!graph.driver) {
        console::WriteLine("BGI Error: Graphics not initialized (use InitGraph)");
        if (graph.initTried) {
            console::WriteErrorMessage(
                terminal::InLocale("График показать нечем: " + std::string(kNoDisplayAdvice) + ".\n"));
        }
        base::ExitProgram(kNotInitializedExitCode);
    }
    return *graph.chart;
}

const ResultTable* Table() {
    GraphState& graph = Graph();
    return graph.table ? &*graph.table : nullptr;
}

// Whether the table of results will be used: a --save .csv, .xlsx or .html
// file writes it, the page offers it.
bool TableWanted() {
    for (const std::string& path : Graph().settings.saveFiles) {
        if (NeedsTable(path)) return true;
    }
    return PageDriverMayServe();
}

}  // namespace

void StartGraph(DriverSettings settings) {
    GraphState& graph = Graph();
    graph.settings = std::move(settings);
    graph.keptFilesLine = KeptFilesLine(graph.settings);
}

void InitGraph() {
    GraphState& graph = Graph();
    if (graph.driver) CloseGraph();
    graph.initTried = true;
    for (DriverOpener open : kDriverDetection) {
        graph.driver = open(graph.settings);
        if (graph.driver) break;
    }
    graph.chart.emplace();
}

void SetResultTable(const std::function<ResultTable()>& build) {
    if (TableWanted()) Graph().table = build();
}

std::int16_t GetMaxX() { return raster::kSurfaceWidth - 1; }
std::int16_t GetMaxY() { return raster::kSurfaceHeight - 1; }

void SetColor(int colour) { OpenChart().SetColor(colour); }

void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) { OpenChart().Line(x1, y1, x2, y2); }

void OutTextXY(std::int16_t x, std::int16_t y, std::string_view text) { OpenChart().OutTextXY(x, y, text); }

void PutPixel(std::int16_t x, std::int16_t y, int colour) { OpenChart().PutPixel(x, y, colour); }

void SetFillStyle(int pattern, int colour) { OpenChart().SetFillStyle(pattern, colour); }

void PieSlice(std::int16_t x, std::int16_t y, std::int16_t startAngle, std::int16_t endAngle, std::int16_t radius) {
    OpenChart().PieSlice(x, y, startAngle, endAngle, radius);
}

void WaitKey() {
    terminal::Flush();
    GraphState& graph = Graph();
    const KeyWait wait = graph.driver ? graph.driver->ShowForKey(*graph.chart, Table()) : KeyWait::atTerminal;
    if (wait == KeyWait::atTerminal) console::PollTerminalKey(-1);
}

void DeliverChartOnExit() {
    GraphState& graph = Graph();
    if (graph.driver) graph.driver->PresentOnExit(*graph.chart, Table());
}

namespace {

// When standard error is a terminal: which files the run left as they were.
void SayFilesKept() {
    const GraphState& graph = Graph();
    if (terminal::ErrorIsTerminal() && !graph.keptFilesLine.empty()) terminal::WriteError(graph.keptFilesLine);
}

// The files that record failures written for the failure, the others left;
// whether the files written were saved.
bool WriteFilesOfTheEnding(const base::RunFailure& failure) {
    GraphState& graph = Graph();
    const SaveOutcome outcome =
        WriteFilesOfAFailedRun(graph.settings, failure, graph.chart ? &*graph.chart : nullptr, Table());
    SayFilesKept();
    return outcome == SaveOutcome::saved;
}

}  // namespace

void EndWithoutChart(std::string reason) { Graph().ending = std::move(reason); }

bool SaveFilesAtTheEnd() {
    const GraphState& graph = Graph();
    if (graph.ending) return WriteFilesOfTheEnding({0, {}, {}, *graph.ending});
    const SaveOutcome outcome = SaveKeptFiles(graph.settings);
    if (outcome == SaveOutcome::noneReplaced) SayFilesKept();
    return outcome == SaveOutcome::saved;
}

void LeaveFilesOfAFailedRun(const base::RunFailure& failure) { WriteFilesOfTheEnding(failure); }

void CloseGraph() {
    GraphState& graph = Graph();
    if (!graph.driver) return;
    graph.driver->Close();
    graph.driver.reset();
    graph.chart.reset();
}

void EndWhenNoChartCanBeShown() {
    const DriverSettings& settings = Graph().settings;
    if (!settings.saveFiles.empty() || WindowDisplayListens() || PageDriverMayServe() || TerminalDrawsImages()) {
        return;
    }
    console::WriteErrorMessage(
        terminal::InLocale(DriverFailureLine(settings, "график показать нечем: " + std::string(kNoDisplayAdvice))));
    base::ExitProgram(kNotInitializedExitCode);
}

}  // namespace display
