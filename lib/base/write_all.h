// Writing a whole buffer to a descriptor: the one write loop of the console,
// the run-time error path and the output drivers. Async-signal-safe, so the
// Break and the fault handlers may use it; each caller decides what a failure
// means for it.
#pragma once

#include <cstddef>

namespace base {

// Writes all size bytes, retrying after a signal. Returns 0, or the errno of
// the failure (EIO when the descriptor takes no more bytes).
int WriteAll(int fd, const char* data, std::size_t size);

}  // namespace base
