// The parts of the terminal interface that are the same on every platform:
// standard input read as a pipe or file, and the environment.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "terminal.h"

namespace screen::terminal {

std::size_t ReadInput(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, size);
        if (got < 0 && errno == EINTR) continue;
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
}

bool VariableIsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace screen::terminal
