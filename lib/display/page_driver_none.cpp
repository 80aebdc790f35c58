// The build without a web page: no page driver.
#include "display/page_driver.h"

namespace display {

std::unique_ptr<OutputDriver> OpenPageDriver(const DriverSettings&) { return nullptr; }
bool PageDriverMayServe() { return false; }
void ShowRunRecord(const base::RunRecord&) {}

}  // namespace display
