// Standard input read as a pipe or a file, the same on every platform that
// has POSIX reads (Node's standard input under the WebAssembly build too).
#include "terminal/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace terminal {

std::ptrdiff_t ReadInput(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Left non-blocking by whoever opened it: wait for the bytes.
            pollfd input{STDIN_FILENO, POLLIN, 0};
            ::poll(&input, 1, -1);
            continue;
        }
        return got;
    }
}

}  // namespace terminal
