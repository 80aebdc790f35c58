// The one wording of the system's errno values in the programs' messages:
// why a file could not be read, written or replaced, or standard output
// took nothing.
#pragma once

#include <string>

namespace base {

// The reason in Russian (UTF-8) for the usual errno values, in the system's
// words for the rest.
std::string ErrorReason(int error);

}  // namespace base
