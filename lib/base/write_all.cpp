// The whole-buffer write loop.
#include "base/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace base {

int WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        // A zero return leaves size unchanged, so retrying could loop forever.
        if (written == 0) return EIO;
        // A short write of 4 bytes out of 10 leaves 6 for the next pass.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

}  // namespace base
