// The graphics surface the charts are drawn on: a 640 x 480 screen of the
// default 16-colour palette, opened by InitGraph and shown by the output
// driver InitGraph detects (the --save files, a window, the terminal, the
// web page). The drawing calls draw on the one chart the program owns (see
// chart.h).
// Conventions: (0, 0) is the top-left pixel, x grows rightwards and y
// downwards; coordinates are 16-bit signed; everything is clipped to the
// screen. A drawing call while the surface is not open writes
// "BGI Error: Graphics not initialized (use InitGraph)" and exits with code 1.
// Graph sits above the console, whose PollTerminalKey its key wait uses; it
// is started by program start-up, which also makes DeliverChartOnExit the
// run-time error path's chart hook and LeaveFilesOfAFailedRun what its
// failure hook does, and calls SaveFilesAtTheEnd at a normal run's end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/run_error.h"
#include "display/output_driver.h"
#include "display/result_table.h"
#include "raster/chart.h"

namespace display {

// Fixes what the drivers are opened with: the --save files from the command
// line and the program's name as the window's title. Called once by program
// start-up, before the first prompt.
void StartGraph(DriverSettings settings);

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
void PieSlice(std::int16_t x, std::int16_t y, std::int16_t startAngle, std::int16_t endAngle, std::int16_t radius);
// Shows the chart, then waits for a key: the open chart goes to its driver
// (shown in the window, the terminal or the page; in a saving run encoded
// for its --save files, which SaveFilesAtTheEnd writes); unless the driver
// took the key itself or wants none (a saving run), one key is waited for at
// the terminal (a function or cursor key is consumed whole; none when input
// is not a terminal). Ctrl+C is the Break.
void WaitKey();
// Closes the surface and its driver.
void CloseGraph();

// The table of results of the run, handed over once it is complete (before
// the chart is drawn): the --save .csv files hold it, written with the
// chart, and the page offers it too. build is called only when one of them
// will use the table, so a run that keeps none does not build it.
void SetResultTable(const std::function<ResultTable()>& build);

// On the way out of a run-time error: the open chart shown as it stands
// where a screen shows it (the page). Does not end the program and does not
// wait.
void DeliverChartOnExit();

// The run ends well but without its chart, for the reason given (UTF-8, a
// line or more): a table the program rejects. Its end then writes, of the
// --save files, those of the formats that record failures (the report gives
// the reason and exit code 0), and leaves the others as they were.
void EndWithoutChart(std::string reason);

// The end of a run that ends with exit code 0: the --save files encoded when
// the chart was shown are written, all together (and, when standard error is
// a terminal, "сохранено: FILE" said for each), or after EndWithoutChart
// those that record its reason. False when one could not be written, which
// was said on standard error. Called once standard output has taken
// everything, so that nothing can fail after the files are in place.
bool SaveFilesAtTheEnd();

// The end of a run that fails (any exit code but 0): its --save files are
// left as they were, or stay absent, but those of a format that records
// failures, which are written for the failure; when standard error is a
// terminal, one line says which were left. Allocates nothing when no format
// records failures or the failure gives no reason (memory may have run out).
void LeaveFilesOfAFailedRun(const base::RunFailure& failure);

// Finds out where the chart will go, once, at start-up (before the first
// prompt): the --save files, else a window when a display's socket accepts a
// connection, else the web page, else the terminal itself when, asked now,
// it says it draws images (its answer is kept for InitGraph). When nothing
// can show the chart: one line on standard error that says so and how to get
// one, and the program ends with exit code 1.
void EndWhenNoChartCanBeShown();

}  // namespace display
