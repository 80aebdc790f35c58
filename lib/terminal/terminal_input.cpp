// The parts of the terminal interface that are the same on every platform:
// standard input read as a pipe or file, and the environment.
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "terminal/terminal.h"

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

bool VariableIsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

std::string_view CharacterLocaleName() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (VariableIsSet(name)) return std::getenv(name);
    }
    return "";
}

bool LocaleNeedsLoading(std::string_view name) {
    if (name.empty() || name == "C" || name == "POSIX") return false;
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return true;  // an alias may name any code set
    const std::string_view codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
    std::string letters;  // the code set's letters and digits, in lower case
    for (const char c : codeset) {
        if (std::isalnum(static_cast<unsigned char>(c))) letters += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return letters != "utf8";
}

bool IsDumb() {
    const char* name = std::getenv("TERM");
    return name != nullptr && std::string_view(name) == "dumb";
}

}  // namespace terminal
