// The output driver of a terminal that draws images itself: the chart sent
// through the controlling terminal with the kitty graphics protocol (as PNG)
// or as sixel graphics, and the key read from that terminal.
#pragma once

#include <memory>

#include "display/output_driver.h"

namespace display {

// Whether the terminal draws images the driver can send: standard output is
// a terminal that TERM does not call dumb, no GNU screen stands around it,
// the program has a controlling terminal, and the terminal, asked once (the
// first call, at start-up; a silent one costs at most a short timeout),
// speaks the kitty graphics protocol, or sixel with libsixel at hand. Later
// calls give the same answer without asking again.
bool TerminalDrawsImages();

// The driver on the terminal's answer (TerminalDrawsImages), through the
// controlling terminal; nullptr when the terminal draws no images. The chart
// takes the cleared screen, and the screen is cleared again when it closes;
// the console then writes again what the run said after its dialogue.
std::unique_ptr<OutputDriver> OpenTerminalImageDriver(const DriverSettings& settings);

}  // namespace display
