// The output driver of a desktop window: the 640 x 480 surface shown in a
// window titled with the program's name, enlarged by a whole factor.
#pragma once

#include <memory>

#include "display/output_driver.h"

namespace display {

// Whether a window may open, as far as can be told without opening one: the
// program has window support, and the socket of the X11 display named by
// DISPLAY or of the Wayland display named by WAYLAND_DISPLAY accepts a
// connection within 0.4 s. Tried once (the first call, at start-up); later
// calls give the same answer.
bool WindowDisplayListens();

// A window on the display that listens (X11 first); nullptr when none does,
// the window cannot be opened, or the program was built without window
// support.
std::unique_ptr<OutputDriver> OpenWindowDriver(const DriverSettings& settings);

}  // namespace display
