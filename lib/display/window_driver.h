// The output driver of a desktop window: the 640 x 480 surface shown in a
// window titled with the program's name, enlarged by a whole factor.
#pragma once

#include <memory>

#include "display/output_driver.h"

namespace display {

// A window on the X11 or Wayland display named by DISPLAY or WAYLAND_DISPLAY;
// nullptr when there is no display, the window cannot be opened, or the
// program was built without window support.
std::unique_ptr<OutputDriver> OpenWindowDriver(const DriverSettings& settings);
// Whether a window may open, as far as can be told without trying: a display
// is named and the program has window support.
bool WindowDriverMayServe();

}  // namespace display
