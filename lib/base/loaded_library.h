// Functions of a shared library loaded at run time with dlopen, so that a
// program pays for loading the library only on the run that uses it.
#pragma once

#include <dlfcn.h>

namespace base {

// Points function at the library's symbol of that name; false when the
// library lacks it.
template <typename Function>
bool Bind(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

}  // namespace base
