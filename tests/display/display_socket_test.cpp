// The sockets a display name stands for, and the connection that tells
// whether a display listens there: real sockets of every kind made by the
// test (a Unix socket file, an abstract name, a TCP port), listening or not.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "display/display_socket.h"
#include "test_files.h"

namespace display {
// A socket in failure messages: its path (an abstract name after "@"), or
// its host and port.
void PrintTo(const DisplaySocket& socket, std::ostream* out) {
    if (socket.unixPath.empty()) {
        *out << socket.host << " port " << socket.port;
    } else if (socket.unixPath.front() == '\0') {
        *out << "@" << socket.unixPath.substr(1);
    } else {
        *out << socket.unixPath;
    }
}
}  // namespace display

namespace {

using display::DisplaySocket;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

DisplaySocket Unix(std::string path) { return {std::move(path), "", 0}; }
DisplaySocket Abstract(const std::string& name) { return {std::string(1, '\0') + name, "", 0}; }
DisplaySocket Tcp(std::string host, int port) { return {"", std::move(host), port}; }

std::vector<DisplaySocket> Local(int n) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    return {Abstract(path), Unix(path)};
}

TEST(DisplaySocket, XNamesStandForTheSocketsTheXLibraryTries) {
    const struct {
        const char* name;
        std::vector<DisplaySocket> sockets;
    } cases[] = {
        {":0", Local(0)},
        {":1.0", Local(1)},
        {":64000", Local(64000)},
        {"unix:3", Local(3)},
        {"unix/:7", Local(7)},
        {"unix/somehost:2.1", Local(2)},
        {"localhost:10.0", {Tcp("localhost", 6010)}},  // ssh's forwarding
        {"tcp/localhost:10", {Tcp("localhost", 6010)}},
        {"inet6/[::1]:2", {Tcp("::1", 6002)}},
        {"[::1]:2", {Tcp("::1", 6002)}},
        {"10.0.0.5:0", {Tcp("10.0.0.5", 6000)}},
        {"/run/user/1000/x.sock", {Unix("/run/user/1000/x.sock")}},
        {"/tmp/x.sock.1", {Unix("/tmp/x.sock.1"), Unix("/tmp/x.sock")}},
        // What the X library cannot take: no display there either.
        {"", {}},
        {"0", {}},
        {":", {}},
        {":x", {}},
        {":0.", {}},
        {":0.x", {}},
        {":1x", {}},
        {"host::0", {}},       // DECnet
        {"local/host:0", {}},  // no such protocol
        {"remote:59536", {}},  // beyond the last TCP port
    };
    for (const auto& c : cases) {
        EXPECT_EQ(display::XDisplaySockets(c.name), c.sockets) << '"' << c.name << '"';
    }
}

TEST(DisplaySocket, WaylandNamesAreInTheRuntimeFolderUnlessAbsolute) {
    const struct {
        const char* name;
        const char* runtime;
        std::vector<DisplaySocket> sockets;
    } cases[] = {
        {"wayland-0", "/run/user/1000", {Unix("/run/user/1000/wayland-0")}},
        {"/tmp/compositor", "/run/user/1000", {Unix("/tmp/compositor")}},
        {"/tmp/compositor", "", {Unix("/tmp/compositor")}},
        {"wayland-0", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(display::WaylandDisplaySockets(c.name, c.runtime), c.sockets) << c.name << " in " << c.runtime;
    }
}

// A socket the test holds open: listening (a display that takes
// connections, though it may never answer) or only bound.
class HeldSocket {
public:
    HeldSocket(int family, const sockaddr* address, socklen_t size, bool listening)
        : fd_(socket(family, SOCK_STREAM, 0)) {
        EXPECT_EQ(bind(fd_, address, size), 0) << std::strerror(errno);
        if (listening) {
            EXPECT_EQ(listen(fd_, 4), 0);
        }
    }
    ~HeldSocket() { close(fd_); }
    HeldSocket(const HeldSocket&) = delete;
    HeldSocket& operator=(const HeldSocket&) = delete;

    // The TCP port it is bound to.
    int Port() const {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        return ntohs(address.sin_port);
    }

private:
    int fd_;
};

HeldSocket UnixSocket(const std::string& path, bool listening) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    const std::size_t length = path.front() == '\0' ? path.size() : path.size() + 1;
    return HeldSocket(AF_UNIX, reinterpret_cast<const sockaddr*>(&address),
                      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length), listening);
}

HeldSocket LoopbackSocket(bool listening) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return HeldSocket(AF_INET, reinterpret_cast<const sockaddr*>(&address), sizeof address, listening);
}

TEST(DisplaySocket, OnlyASocketThatListensAcceptsBeforeTheDeadline) {
    const testing_support::TemporaryFolder folder;
    const std::string listening = (folder.path() / "listening").string();
    const std::string bound = (folder.path() / "bound").string();
    std::string abstract(1, '\0');  // a name in the abstract namespace
    abstract += "practicum-test-";
    abstract += std::to_string(getpid());
    const HeldSocket listeningFile = UnixSocket(listening, true);
    const HeldSocket boundFile = UnixSocket(bound, false);
    const HeldSocket listeningName = UnixSocket(abstract, true);
    const HeldSocket listeningPort = LoopbackSocket(true);
    const HeldSocket boundPort = LoopbackSocket(false);
    const auto later = Clock::now() + 5s;
    const struct {
        const char* what;
        std::vector<DisplaySocket> sockets;
        Clock::time_point deadline;
        bool accepts;
    } cases[] = {
        {"a listening socket file", {Unix(listening)}, later, true},
        {"a socket file bound but not listening", {Unix(bound)}, later, false},
        {"no socket file", {Unix((folder.path() / "none").string())}, later, false},
        {"a file that is no socket", {Unix(folder.path().string())}, later, false},
        {"a listening abstract name", {{abstract, "", 0}}, later, true},
        {"the second of two", {Unix(bound), Unix(listening)}, later, true},
        {"a listening TCP port", {Tcp("127.0.0.1", listeningPort.Port())}, later, true},
        {"a TCP port bound but not listening", {Tcp("127.0.0.1", boundPort.Port())}, later, false},
        {"after the deadline", {Unix(listening)}, Clock::now() - 1ms, false},
        {"no socket at all", {}, later, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(display::SomeSocketAccepts(c.sockets, c.deadline), c.accepts) << c.what;
    }
}

}  // namespace
