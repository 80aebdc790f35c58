// The window driver of a build without SDL2: no window can ever open.
#include "display/window_driver.h"

namespace display {

std::unique_ptr<OutputDriver> OpenWindowDriver(const DriverSettings&) { return nullptr; }
bool WindowDisplayListens() { return false; }

}  // namespace display
