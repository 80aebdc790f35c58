// The sockets of the display names, and the connection that tells whether a
// display listens on one of them.
#include "display/display_socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>

namespace display {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kXSocketFolder = "/tmp/.X11-unix/X";
constexpr int kXFirstTcpPort = 6000;
// A display over TCP numbered above this would have no port.
constexpr unsigned long kHighestDisplayNumber = 65535 - kXFirstTcpPort;
// A socket that is busy (its queue of connections full) is tried again
// after this long, until the deadline.
constexpr int kBusyRetryMs = 10;

// The number of a display or a screen: decimal digits alone.
std::optional<unsigned long> Number(std::string_view digits) {
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    unsigned long value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    return value;
}

// The machine's own sockets of display number n.
std::vector<DisplaySocket> LocalXSockets(unsigned long n) {
    const std::string path = std::string(kXSocketFolder) + std::to_string(n);
    return {DisplaySocket{std::string(1, '\0') + path, "", 0}, DisplaySocket{path, "", 0}};
}

// How long is left until the deadline, in whole milliseconds (at least 0).
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Connects a non-blocking socket of the address and waits for the
// connection until the deadline.
bool Connects(int family, const sockaddr* address, socklen_t size, Clock::time_point deadline) {
    for (;;) {
        const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        bool connected = ::connect(fd, address, size) == 0;
        const int error = errno;
        if (!connected && error == EINPROGRESS) {
            pollfd ready{fd, POLLOUT, 0};
            int soError = 0;
            socklen_t soSize = sizeof soError;
            connected = ::poll(&ready, 1, MillisecondsLeft(deadline)) == 1 &&
                        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &soSize) == 0 && soError == 0;
        }
        ::close(fd);
        if (connected || error != EAGAIN || MillisecondsLeft(deadline) == 0) return connected;
        ::poll(nullptr, 0, kBusyRetryMs);
    }
}

bool UnixSocketAccepts(const std::string& path, Clock::time_point deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    // An abstract name is as long as it is; a path ends at its zero byte.
    const std::size_t length = path.front() == '\0' ? path.size() : path.size() + 1;
    return Connects(AF_UNIX, reinterpret_cast<const sockaddr*>(&address),
                    static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length), deadline);
}

bool TcpPortAccepts(const std::string& host, int port, Clock::time_point deadline) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    bool accepted = false;
    for (const addrinfo* a = found; a != nullptr && !accepted && MillisecondsLeft(deadline) > 0; a = a->ai_next) {
        accepted = Connects(a->ai_family, a->ai_addr, a->ai_addrlen, deadline);
    }
    ::freeaddrinfo(found);
    return accepted;
}

}  // namespace

std::vector<DisplaySocket> XDisplaySockets(std::string_view name) {
    // The path of a socket itself, then without a screen number after it.
    if (name.starts_with('/')) {
        std::vector<DisplaySocket> sockets{DisplaySocket{std::string(name), "", 0}};
        const std::size_t dot = name.rfind('.');
        if (dot != std::string_view::npos && dot + 1 < name.size() && name[dot + 1] != '0' &&
            Number(name.substr(dot + 1))) {
            sockets.push_back(DisplaySocket{std::string(name.substr(0, dot)), "", 0});
        }
        return sockets;
    }
    std::string_view protocol;
    const std::size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) {
        protocol = name.substr(0, slash);
        name.remove_prefix(slash + 1);
    }
    const std::size_t colon = name.rfind(':');
    if (colon == std::string_view::npos) return {};
    std::string_view host = name.substr(0, colon);
    std::string_view number = name.substr(colon + 1);
    const std::size_t dot = number.find('.');
    if (dot != std::string_view::npos) {
        if (!Number(number.substr(dot + 1))) return {};
        number = number.substr(0, dot);
    }
    const std::optional<unsigned long> display = Number(number);
    if (!display) return {};
    if (protocol == "unix" || host.empty() || host == "unix") return LocalXSockets(*display);
    if (!protocol.empty() && protocol != "tcp" && protocol != "inet" && protocol != "inet6") return {};
    if (*display > kHighestDisplayNumber) return {};
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.ends_with(':')) return {};  // DECnet, which nothing speaks any more
    return {DisplaySocket{"", std::string(host), kXFirstTcpPort + static_cast<int>(*display)}};
}

std::vector<DisplaySocket> WaylandDisplaySockets(std::string_view name, std::string_view runtimeFolder) {
    if (name.starts_with('/')) return {DisplaySocket{std::string(name), "", 0}};
    if (runtimeFolder.empty()) return {};
    return {DisplaySocket{std::string(runtimeFolder) + "/" + std::string(name), "", 0}};
}

bool SomeSocketAccepts(const std::vector<DisplaySocket>& sockets, Clock::time_point deadline) {
    for (const DisplaySocket& socket : sockets) {
        if (MillisecondsLeft(deadline) == 0) return false;
        const bool accepted = socket.unixPath.empty() ? TcpPortAccepts(socket.host, socket.port, deadline)
                                                      : UnixSocketAccepts(socket.unixPath, deadline);
        if (accepted) return true;
    }
    return false;
}

}  // namespace display
