// The output driver of a terminal that draws images itself: the chart sent
// through the controlling terminal with the kitty graphics protocol (as PNG)
// or as sixel graphics, and the key read from that terminal.
#pragma once

#include <memory>

#include "display/output_driver.h"

namespace display {

// Asks the controlling terminal, once, which image protocol it speaks (an
// answer that does not come costs at most a short timeout). nullptr when
// standard output is not a terminal or is a dumb one (TERM=dumb, never
// asked), the program has no controlling terminal, it speaks neither
// protocol, or a multiplexer around it cannot pass the images on.
std::unique_ptr<OutputDriver> OpenTerminalImageDriver(const DriverSettings& settings);
// Whether the terminal is worth asking: standard output is a terminal, TERM
// does not say it is a dumb one, and no GNU screen stands around it.
bool TerminalImageDriverMayServe();

}  // namespace display
