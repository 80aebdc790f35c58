// The one graphics surface of the program: its state, the drawing calls, and
// the driver InitGraph detects.
#include "graph.h"

#include <memory>
#include <optional>
#include <utility>

#include "console.h"
#include "file_driver.h"
#include "output_driver.h"
#include "run_error.h"
#include "terminal.h"
#include "terminal_image_driver.h"
#include "window_driver.h"

namespace screen {
namespace {

constexpr int kNotInitializedExitCode = 1;
// Said on standard error after the graphics error when InitGraph found no
// way to show the chart.
constexpr std::string_view kNoDisplayHint =
    "График показать нечем: укажите --save ФАЙЛ.png, запустите программу в графическом сеансе "
    "или в терминале, который рисует изображения.\n";

// The drivers InitGraph tries, in order; the first that opens serves.
constexpr DriverOpener kDriverDetection[] = {
    OpenFileDriver,
    OpenWindowDriver,
    OpenTerminalImageDriver,
};

struct GraphState {
    DriverSettings settings;
    std::unique_ptr<OutputDriver> driver;  // set while the surface is open
    std::optional<Chart> chart;            // made by InitGraph: the picture is 300 KB
    bool initTried = false;                // InitGraph ran (and may have found no driver)
    int colour = white;
    int fillColour = white;
};

GraphState& Graph() {
    static GraphState state;
    return state;
}

// The surface every drawing call draws on; ends the program when it is not
// open.
GraphState& OpenGraph() {
    GraphState& graph = Graph();
    if (!graph.driver) {
        WriteLine("BGI Error: Graphics not initialized (use InitGraph)");
        if (graph.initTried) terminal::WriteError(terminal::InLocale(kNoDisplayHint));
        ExitProgram(kNotInitializedExitCode);
    }
    return graph;
}

// Appends a call of the kind at (x, y) in the given colour; returns it for
// the fields of its kind.
DrawCall& Record(GraphState& graph, DrawCall::Kind kind, std::int16_t x, std::int16_t y, int colour) {
    DrawCall& call = graph.chart->calls.emplace_back();
    call.kind = kind;
    call.x1 = x;
    call.y1 = y;
    call.colour = colour;
    return call;
}

// The key wait's hook: hands the open chart to its driver, which writes the
// --save files and shows the picture. True when the driver itself waited
// for the key (or wants none); false when the console's key wait follows.
bool PresentChartForKey() {
    GraphState& graph = Graph();
    return graph.driver && graph.driver->PresentForKey(*graph.chart);
}

// The run-time error's hook: the open chart's --save files as they stand.
void PresentChartOnExit() {
    GraphState& graph = Graph();
    if (graph.driver) graph.driver->PresentOnExit(*graph.chart);
}

}  // namespace

void InitGraph() {
    GraphState& graph = Graph();
    if (graph.driver) CloseGraph();
    if (!graph.initTried) {
        graph.initTried = true;
        SetKeyWaitHook(PresentChartForKey);
        SetChartExitHook(PresentChartOnExit);
    }
    for (DriverOpener open : kDriverDetection) {
        graph.driver = open(graph.settings);
        if (graph.driver) break;
    }
    graph.chart.emplace();
    graph.colour = white;
    graph.fillColour = white;
}

std::int16_t GetMaxX() { return kSurfaceWidth - 1; }
std::int16_t GetMaxY() { return kSurfaceHeight - 1; }

void SetColor(int colour) { OpenGraph().colour = colour; }

void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    GraphState& graph = OpenGraph();
    graph.chart->picture.DrawLine(x1, y1, x2, y2, graph.colour);
    DrawCall& call = Record(graph, DrawCall::Kind::line, x1, y1, graph.colour);
    call.x2 = x2;
    call.y2 = y2;
}

void OutTextXY(std::int16_t x, std::int16_t y, std::string_view text) {
    GraphState& graph = OpenGraph();
    graph.chart->picture.DrawText(x, y, text, graph.colour);
    Record(graph, DrawCall::Kind::text, x, y, graph.colour).text = std::string(text);
}

void PutPixel(std::int16_t x, std::int16_t y, int colour) {
    GraphState& graph = OpenGraph();
    graph.chart->picture.Plot(x, y, colour);
    Record(graph, DrawCall::Kind::pixel, x, y, colour);
}

// Only the solid pattern is drawn; the pattern is accepted and ignored.
void SetFillStyle(int, int colour) { OpenGraph().fillColour = colour; }

// Always the whole disc: the programs draw only 0 to 359 degrees. Pixels are
// square on this surface, so no aspect correction.
void PieSlice(std::int16_t x, std::int16_t y, std::int16_t, std::int16_t, std::int16_t radius) {
    GraphState& graph = OpenGraph();
    graph.chart->picture.DrawDisc(x, y, radius, graph.colour, graph.fillColour);
    DrawCall& call = Record(graph, DrawCall::Kind::disc, x, y, graph.colour);
    call.radius = radius;
    call.fillColour = graph.fillColour;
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

}  // namespace screen
