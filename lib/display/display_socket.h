// Where a display named by DISPLAY or WAYLAND_DISPLAY listens, and whether
// it takes a connection there: how start-up tells that a window can open
// without loading the display libraries or waiting on a display that is gone.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace display {

// One socket a display may listen on: a Unix socket (its path, or an
// abstract name, which begins with a zero byte), or a host's TCP port.
struct DisplaySocket {
    std::string unixPath;  // empty for a TCP port
    std::string host;
    int port = 0;
    bool operator==(const DisplaySocket&) const = default;
};

// The sockets of an X display name, in the order the X library tries them:
// for "[protocol/][host]:number[.screen]" with no host, the host "unix" or
// the protocol "unix", the machine's own socket of the display (the abstract
// name, then the file in /tmp/.X11-unix); for any other host (an IPv6
// address may stand in brackets), its TCP port 6000 + number. A name that
// begins with "/" is the path of a socket itself (with a screen number
// after it, without it too). None for a name the X library cannot take.
std::vector<DisplaySocket> XDisplaySockets(std::string_view name);

// The socket of a Wayland display name: the name itself when it is an
// absolute path, else the name in the user's runtime folder
// (XDG_RUNTIME_DIR); none without that folder.
std::vector<DisplaySocket> WaylandDisplaySockets(std::string_view name, std::string_view runtimeFolder);

// Whether one of the sockets, tried in order, accepts a connection before the
// deadline (the connection is closed again at once). A host's name is looked
// up first, which the deadline does not bound.
bool SomeSocketAccepts(const std::vector<DisplaySocket>& sockets, std::chrono::steady_clock::time_point deadline);

}  // namespace display
