// The graphics surface the charts are drawn on: a 640 x 480 screen of the
// default 16-colour palette, opened by InitGraph and shown by the output
// driver InitGraph detects (the --save files, a window, the terminal). The
// drawing calls draw on the one chart the program owns (see chart.h).
// Conventions: (0, 0) is the top-left pixel, x grows rightwards and y
// downwards; coordinates are 16-bit signed; everything is clipped to the
// screen. A drawing call while the surface is not open writes
// "BGI Error: Graphics not initialized (use InitGraph)" and exits with code 1.
// Graph sits above the console and the run-time error path: InitGraph hands
// them its key wait and its delivery of the chart on a run-time error as
// hooks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "raster/chart.h"
#include "display/result_table.h"

namespace screen {

// Opens the surface on the first driver that can serve; on failure the
// surface stays closed and the run goes on until the first drawing call.
void InitGraph();
std::int16_t GetMaxX();
std::int16_t GetMaxY();
void SetColor(int colour);
// A straight line, both end points drawn, in the current colour.
void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
// UTF-8 text in 8 x 8 glyphs, the top-left of the first cell at (x, y); the
// background is left untouched.
void OutTextXY(std::int16_t x, std::int16_t y, std::string_view text);
// One pixel in the given colour; the drawing colour is unchanged.
void PutPixel(std::int16_t x, std::int16_t y, int colour);
void SetFillStyle(int pattern, int colour);
// A filled disc of the given radius, outlined in the current colour (the
// programs draw only whole discs, 0 to 359 degrees).
void PieSlice(std::int16_t x, std::int16_t y, std::int16_t startAngle,
              std::int16_t endAngle, std::int16_t radius);
// Closes the surface and its driver.
void CloseGraph();

// The table of results of the run, handed over once it is complete (before
// the chart is drawn): the --save .csv files hold it, written with the chart
// or, when a run-time error ends the program first, on the way out; the
// page offers it too.
void SetResultTable(ResultTable table);

// The --save files the file driver writes (set once from the command line).
void SetSaveFiles(std::vector<std::string> files);
// Title of the window, where a window shows the chart.
void SetGraphTitle(std::string title);

// Whether some driver may show the chart, as far as can be told without
// asking the terminal: --save files, a display for a window, standard output
// a terminal that is not a dumb one, or a web page.
bool ChartMayBeShown();
// When no driver can: one line on standard error that says so and how to get
// a chart (called once at the start, before the first prompt).
void WarnWhenNoChartCanBeShown();

}  // namespace screen
