// A header of the lower component that, after its own namespace, opens the
// higher one's: the other fault the check finds.
#pragma once

namespace low {
struct Low;
}  // namespace low

namespace high {
struct High;
}  // namespace high
