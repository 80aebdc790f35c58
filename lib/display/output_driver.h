// The output drivers that show the graphics surface: the interface, the
// settings they are opened with, and the detection order InitGraph tries.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "display/result_table.h"
#include "raster/chart.h"

namespace display {

// Fixed at start-up from the command line and the program.
struct DriverSettings {
    std::vector<std::string> saveFiles;
    std::string title;  // the program's name, also the window's title
};

// One way of showing the surface. A driver is opened by InitGraph and closed
// by CloseGraph; it only ever reads the chart and the run's table of results
// (nullptr when the run handed over none), which the drivers of files keep
// beside the chart.
class OutputDriver {
public:
    virtual ~OutputDriver() = default;

    // The chart is complete and the program waits for a key: show or write
    // it. Returns true when the driver waited for the key itself (a window
    // that takes its own key presses); false when the key wait at the
    // terminal should follow. A driver that cannot deliver ends the program itself.
    virtual bool PresentForKey(const raster::Chart& chart, const ResultTable* table) = 0;

    // A run-time error ends the program while the chart is open: deliver it
    // as it stands. Runs on the error path, from the operation that faulted,
    // so it must not end the program and must not wait.
    virtual void PresentOnExit(const raster::Chart& chart, const ResultTable* table) = 0;

    // The surface is closed (CloseGraph): put the display back.
    virtual void Close() = 0;
};

// The line a driver that cannot deliver writes on standard error before it
// ends the program with exit code 1: the program's title, then what failed.
inline std::string DriverFailureLine(const DriverSettings& settings, std::string_view what) {
    return (settings.title.empty() ? std::string() : settings.title + ": ") + std::string(what) + "\n";
}

// Opens a driver when it can serve with these settings; nullptr otherwise.
using DriverOpener = std::unique_ptr<OutputDriver> (*)(const DriverSettings&);

}  // namespace display
