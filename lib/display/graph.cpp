// The one graphics surface of the program: the chart it owns, drawn on by
// the drawing calls, and the driver InitGraph detects.
#include "display/graph.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "console/console.h"
#include "display/file_driver.h"
#include "display/output_driver.h"
#include "display/page_driver.h"
#include "base/run_error.h"
#include "terminal/terminal.h"
#include "display/terminal_image_driver.h"
#include "display/window_driver.h"

namespace screen {
namespace {

constexpr int kNotInitializedExitCode = 1;
// How to get a chart shown: said on standard error after the graphics error
// when InitGraph found no way to show the chart, and at the start when it is
// plain that none will be found.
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
    DriverSettings settings;
    std::unique_ptr<OutputDriver> driver;  // set while the surface is open
    std::optional<Chart> chart;            // made by InitGraph; its picture (150 KB) when first asked for
    std::optional<ResultTable> table;      // handed over by the program
    bool initTried = false;                // InitGraph ran (and may have found no driver)
    bool hooksSet = false;                 // the console and the error path know graph
};

GraphState& Graph() {
    static GraphState state;
    return state;
}

// The chart every drawing call draws on; ends the program when the surface
// is not open.
Chart& OpenChart() {
    GraphState& graph = Graph();
    if (!graph.driver) {
        WriteLine("BGI Error: Graphics not initialized (use InitGraph)");
        if (graph.initTried) {
            terminal::WriteError(terminal::InLocale("График показать нечем: " + std::string(kNoDisplayAdvice) + ".\n"));
        }
        ExitProgram(kNotInitializedExitCode);
    }
    return *graph.chart;
}

const ResultTable* Table() {
    GraphState& graph = Graph();
    return graph.table ? &*graph.table : nullptr;
}

// The key wait's hook: hands the open chart to its driver, which writes the
// --save files and shows the picture. True when the driver itself waited
// for the key (or wants none); false when the console's key wait follows.
bool PresentChartForKey() {
    GraphState& graph = Graph();
    return graph.driver && graph.driver->PresentForKey(*graph.chart, Table());
}

// The run-time error's hook: the open chart's --save files as they stand;
// before the surface opens, the table's alone.
void PresentChartOnExit() {
    GraphState& graph = Graph();
    if (graph.driver) {
        graph.driver->PresentOnExit(*graph.chart, Table());
    } else if (graph.table) {
        SaveTableFilesOnExit(graph.settings, *graph.table);
    }
}

// The key wait's and the run-time error's hooks, set by the first of
// InitGraph and the table's hand-over.
void SetHooks() {
    GraphState& graph = Graph();
    if (graph.hooksSet) return;
    graph.hooksSet = true;
    SetKeyWaitHook(PresentChartForKey);
    SetChartExitHook(PresentChartOnExit);
}

}  // namespace

void InitGraph() {
    GraphState& graph = Graph();
    if (graph.driver) CloseGraph();
    graph.initTried = true;
    SetHooks();
    for (DriverOpener open : kDriverDetection) {
        graph.driver = open(graph.settings);
        if (graph.driver) break;
    }
    graph.chart.emplace();
}

void SetResultTable(ResultTable table) {
    GraphState& graph = Graph();
    graph.table = std::move(table);
    SetHooks();
}

std::int16_t GetMaxX() { return kSurfaceWidth - 1; }
std::int16_t GetMaxY() { return kSurfaceHeight - 1; }

void SetColor(int colour) { OpenChart().SetColor(colour); }

void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    OpenChart().Line(x1, y1, x2, y2);
}

void OutTextXY(std::int16_t x, std::int16_t y, std::string_view text) { OpenChart().OutTextXY(x, y, text); }

void PutPixel(std::int16_t x, std::int16_t y, int colour) { OpenChart().PutPixel(x, y, colour); }

void SetFillStyle(int pattern, int colour) { OpenChart().SetFillStyle(pattern, colour); }

void PieSlice(std::int16_t x, std::int16_t y, std::int16_t startAngle, std::int16_t endAngle,
              std::int16_t radius) {
    OpenChart().PieSlice(x, y, startAngle, endAngle, radius);
}

void CloseGraph() {
    GraphState& graph = Graph();
    if (!graph.driver) return;
    graph.driver->Close();
    graph.driver.reset();
    graph.chart.reset();
}

void SetSaveFiles(std::vector<std::string> files) { Graph().settings.saveFiles = std::move(files); }

void SetGraphTitle(std::string title) { Graph().settings.title = std::move(title); }

bool ChartMayBeShown() {
    return !Graph().settings.saveFiles.empty() || WindowDriverMayServe() || TerminalImageDriverMayServe() ||
           PageDriverMayServe();
}

void WarnWhenNoChartCanBeShown() {
    if (ChartMayBeShown()) return;
    const DriverSettings& settings = Graph().settings;
    terminal::WriteError(terminal::InLocale(
        DriverFailureLine(settings, "график показать будет нечем: " + std::string(kNoDisplayAdvice))));
}

}  // namespace screen
