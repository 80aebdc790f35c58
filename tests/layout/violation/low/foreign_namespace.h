// A header of the lower component declaring the higher one's namespace: the
// other fault the check finds.
#pragma once

namespace high {
}  // namespace high
