// A header of the lower component that declares its own namespace and a
// higher one's: the other fault the check finds.
#pragma once

namespace low {
struct Low;
}  // namespace low

namespace high {
struct High;
}  // namespace high
