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

// What follows once a driver has shown the complete chart.
enum class KeyWait {
    taken,       // the driver waited for the key itself (a window takes its own key presses)
    notWanted,   // no key: nothing shows the chart (a saving run, whose files are kept for the end)
    atTerminal,  // the key is to be waited for at the terminal
};

// One way of showing the surface. A driver is opened by InitGraph and closed
// by CloseGraph; it only ever reads the chart and the run's table of results
// (nullptr when the run handed over none), which the drivers of files keep
// beside the chart.
class OutputDriver {
public:
    virtual ~OutputDriver() = default;

    // The chart is complete and the program waits for a key: show it (or,
    // for the --save files, encode them, to be written when the run ends
    // well), and say what the key wait is. A driver that cannot deliver ends
    // the program itself.
    virtual KeyWait ShowForKey(const raster::Chart& chart, const ResultTable* table) = 0;

    // A run-time error ends the program while the chart is open: show it as
    // it stands, where a screen shows it (a --save file is not written).
    // Runs on the error path, from the operation that faulted, so it must
    // not end the program and must not wait.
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
