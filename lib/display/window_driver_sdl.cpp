// The window driver over SDL2. The picture stays in our own surface; SDL only
// puts it on the screen: each pixel becomes a square of scale x scale window
// pixels (nearest neighbour), copied into the window's framebuffer. Only the
// video subsystem is started and SDL installs no signal handlers (the
// program's own Ctrl+C and fault handlers stay). The SDL2 library is loaded
// only when a window is wanted, so a run that saves its chart or has no
// display does not pay for loading it and the display libraries it pulls in.
// A display that goes away or stops answering ends the run with a message
// and exit code 1.
#include "display/window_driver.h"

#include <SDL.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/loaded_library.h"
#include "base/run_error.h"
#include "console/console.h"
#include "display/display_socket.h"
#include "raster/surface.h"
#include "terminal/terminal.h"

namespace display {
namespace {

using base::Bind;
using raster::Surface;

// While the terminal's keys count too, the wait alternates between the
// terminal and the window's events in slices this long.
constexpr int kTerminalSliceMs = 20;
constexpr int kWindowSliceMs = 20;

// The displays tried, in order, each when its variable names one whose
// socket accepts a connection. X11 comes first: on a Wayland desktop it runs
// through the desktop's X server, which decorates the window everywhere.
struct DisplayKind {
    const char* sdlDriver;
    const char* variable;
    // X11 takes our pixels straight into the window; Wayland needs SDL's
    // texture framebuffer.
    bool directFramebuffer;
    // SDL talks to it through Xlib, whose error handlers are ours to set.
    bool xlib;
    // The sockets the display of that name listens on.
    std::vector<DisplaySocket> (*sockets)(std::string_view name);
};

std::vector<DisplaySocket> WaylandSockets(std::string_view name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return WaylandDisplaySockets(name, runtime != nullptr ? runtime : "");
}

constexpr DisplayKind kDisplayKinds[] = {
    {"x11", "DISPLAY", true, true, XDisplaySockets},
    {"wayland", "WAYLAND_DISPLAY", false, false, WaylandSockets},
};
constexpr std::size_t kDisplayKindCount = std::size(kDisplayKinds);
// How long the displays' sockets may take to accept, together.
constexpr auto kListenPatience = std::chrono::milliseconds(400);

// Which of the displays listen, tried once: a display that is named but
// gone (a closed ssh session's forwarding, a stale DISPLAY in tmux) is
// found out before the first question, without loading SDL.
const std::array<bool, kDisplayKindCount>& ListeningDisplays() {
    static const std::array<bool, kDisplayKindCount> listening = [] {
        std::array<bool, kDisplayKindCount> found{};
        const auto deadline = std::chrono::steady_clock::now() + kListenPatience;
        for (std::size_t i = 0; i < kDisplayKindCount; ++i) {
            const char* name = std::getenv(kDisplayKinds[i].variable);
            if (name == nullptr || *name == '\0') continue;
            found[i] = SomeSocketAccepts(kDisplayKinds[i].sockets(name), deadline);
        }
        return found;
    }();
    return listening;
}

// The run-time name of the SDL2 library.
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// The SDL2 functions the driver calls, looked up in the loaded library.
// SDL_BlitSurface is a macro for SDL_UpperBlit.
struct Sdl {
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&SDL_Quit) Quit = nullptr;
    decltype(&SDL_GetDisplayUsableBounds) GetDisplayUsableBounds = nullptr;
    decltype(&SDL_CreateWindow) CreateWindow = nullptr;
    decltype(&SDL_DestroyWindow) DestroyWindow = nullptr;
    decltype(&SDL_GetWindowSurface) GetWindowSurface = nullptr;
    decltype(&SDL_UpdateWindowSurface) UpdateWindowSurface = nullptr;
    decltype(&SDL_CreateRGBSurfaceWithFormat) CreateRGBSurfaceWithFormat = nullptr;
    decltype(&SDL_FreeSurface) FreeSurface = nullptr;
    decltype(&SDL_LockSurface) LockSurface = nullptr;
    decltype(&SDL_UnlockSurface) UnlockSurface = nullptr;
    decltype(&SDL_MapRGB) MapRGB = nullptr;
    decltype(&SDL_UpperBlit) UpperBlit = nullptr;
    decltype(&SDL_WaitEventTimeout) WaitEventTimeout = nullptr;
    decltype(&SDL_PollEvent) PollEvent = nullptr;
};

// Loads SDL2 (once per process; a second load finds it loaded); false when
// the library or one of its functions is missing, so no window can open.
bool LoadSdl(Sdl& sdl) {
    void* library = ::dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    return Bind(library, "SDL_SetHint", sdl.SetHint) && Bind(library, "SDL_InitSubSystem", sdl.InitSubSystem) &&
           Bind(library, "SDL_QuitSubSystem", sdl.QuitSubSystem) && Bind(library, "SDL_Quit", sdl.Quit) &&
           Bind(library, "SDL_GetDisplayUsableBounds", sdl.GetDisplayUsableBounds) &&
           Bind(library, "SDL_CreateWindow", sdl.CreateWindow) &&
           Bind(library, "SDL_DestroyWindow", sdl.DestroyWindow) &&
           Bind(library, "SDL_GetWindowSurface", sdl.GetWindowSurface) &&
           Bind(library, "SDL_UpdateWindowSurface", sdl.UpdateWindowSurface) &&
           Bind(library, "SDL_CreateRGBSurfaceWithFormat", sdl.CreateRGBSurfaceWithFormat) &&
           Bind(library, "SDL_FreeSurface", sdl.FreeSurface) && Bind(library, "SDL_LockSurface", sdl.LockSurface) &&
           Bind(library, "SDL_UnlockSurface", sdl.UnlockSurface) && Bind(library, "SDL_MapRGB", sdl.MapRGB) &&
           Bind(library, "SDL_UpperBlit", sdl.UpperBlit) &&
           Bind(library, "SDL_WaitEventTimeout", sdl.WaitEventTimeout) && Bind(library, "SDL_PollEvent", sdl.PollEvent);
}

// The largest whole factor by which the surface fits the first display.
int ScaleToFit(const Sdl& sdl) {
    SDL_Rect bounds;
    if (sdl.GetDisplayUsableBounds(0, &bounds) != 0) return 1;
    return std::max(1, std::min(bounds.w / raster::kSurfaceWidth, bounds.h / raster::kSurfaceHeight));
}

// Shift, Ctrl, Alt and the lock keys make no key of their own.
bool IsLoneModifier(SDL_Keycode key) {
    switch (key) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE:
        case SDLK_CAPSLOCK:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_SCROLLLOCK: return true;
        default: return false;
    }
}

// How long the display may take over a step that waits for its answer
// (opening the window, showing the picture, closing it): a display that
// accepts the connection but never answers ends the run after this instead
// of holding it for ever. Generous, for a display far away over a slow link.
constexpr unsigned kDisplayPatienceSeconds = 20;

// The lines of a display that stopped the run, made while the driver opens:
// the handlers below run where nothing may be allocated.
struct DisplayMessages {
    std::string lost;
    std::string silent;
};

DisplayMessages& Messages() {
    static DisplayMessages messages;
    return messages;
}

void PrepareMessages(const DriverSettings& settings) {
    Messages().lost =
        console::ForErrorStream(DriverFailureLine(settings, terminal::InLocale("связь с дисплеем прервана")));
    Messages().silent = console::ForErrorStream(DriverFailureLine(
        settings, terminal::InLocale("дисплей не ответил за " + std::to_string(kDisplayPatienceSeconds) + " с")));
}

// An X error about a window that is gone (a request still under way for the
// window just destroyed, one about another program's window that has closed
// meanwhile, or our own window destroyed by another client) concerns nothing
// the program shows, but Xlib's default handler would end the program for
// it, with code 1, while the chart is on the screen or in the middle of the
// teardown. So X errors are ignored whenever SDL works on the display. SDL's
// own calls still report their failures.
int IgnoreDisplayError(void*, void*) { return 0; }

// The display went away (the X server ended, the connection broke). Xlib's
// default would end the program through exit(), whose clean-up talks to the
// display again and never returns; the run ends at once instead, with the
// message and exit code 1.
int EndOnLostDisplay(void*) {
    terminal::WriteError(Messages().lost);
    base::ExitProgram(base::kStoppedExitCode);
}

// Both handlers, set in the X library before SDL starts on the display. SDL
// keeps the error handler it finds then, puts its own in front (which hands
// each error on to the one it found), and at its teardown puts the one it
// found back just before it closes the display, which is when the errors
// still under way arrive: so that one must be ours, not Xlib's default. The
// library is loaded here first and kept loaded, so that the one SDL then
// loads is the same, with our handlers. Nothing to do where there is no
// libX11.
void HandleDisplayErrors() {
    using ErrorHandler = int (*)(void*, void*);
    using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
    using IoErrorHandler = int (*)(void*);
    using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
    static void* const x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr) return;
    if (auto set = reinterpret_cast<SetErrorHandler>(::dlsym(x11, "XSetErrorHandler"))) set(IgnoreDisplayError);
    if (auto set = reinterpret_cast<SetIoErrorHandler>(::dlsym(x11, "XSetIOErrorHandler"))) set(EndOnLostDisplay);
}

void EndOnSilentDisplay(int) {
    terminal::WriteError(Messages().silent);
    base::ExitProgram(base::kStoppedExitCode);
}

// While one lives, a display that keeps the program waiting longer than the
// patience ends the run (SIGALRM, with its own handler meanwhile). Within
// another one (showing the picture while the window opens) it only starts
// the patience again.
class DisplayPatience {
public:
    DisplayPatience() {
        if (depth_++ == 0) {
            struct sigaction action {};
            action.sa_handler = EndOnSilentDisplay;
            sigemptyset(&action.sa_mask);
            sigaction(SIGALRM, &action, &saved_);
        }
        alarm(kDisplayPatienceSeconds);
    }
    ~DisplayPatience() {
        if (--depth_ > 0) return;
        alarm(0);
        sigaction(SIGALRM, &saved_, nullptr);
    }
    DisplayPatience(const DisplayPatience&) = delete;
    DisplayPatience& operator=(const DisplayPatience&) = delete;

private:
    static inline int depth_ = 0;
    static inline struct sigaction saved_ {};
};

// Ctrl+C, by the letter or, under a non-Latin layout, by the key's place.
bool IsBreak(const SDL_Keysym& key) {
    return (key.mod & KMOD_CTRL) != 0 && (key.sym == SDLK_c || key.scancode == SDL_SCANCODE_C);
}

enum class EventOutcome { none, keyOrClose, breakKey };

class WindowDriver final : public OutputDriver {
public:
    WindowDriver(const Sdl& sdl, SDL_Window* window, SDL_Surface* scaled, int scale)
        : sdl_(sdl), window_(window), scaled_(scaled), scale_(scale) {}
    ~WindowDriver() override { Close(); }

    KeyWait ShowForKey(const raster::Chart& chart, const ResultTable*) override;

    // The window goes with the process; nothing to deliver.
    void PresentOnExit(const raster::Chart&, const ResultTable*) override {}

    // The window is forgotten before the teardown starts, so a program that
    // ends during it never tears down a second time from its exit path.
    void Close() override {
        if (window_ == nullptr) return;
        const DisplayPatience patience;
        SDL_Window* const window = std::exchange(window_, nullptr);
        SDL_Surface* const scaled = std::exchange(scaled_, nullptr);
        sdl_.FreeSurface(scaled);
        sdl_.DestroyWindow(window);
        sdl_.Quit();
    }

    // Enlarges the picture into the scaled copy and puts it on the screen.
    void Present(const Surface& picture) {
        Enlarge(picture);
        Show();
    }

private:
    void Enlarge(const Surface& picture);
    void Show();
    EventOutcome Handle(const SDL_Event& event);

    Sdl sdl_;
    SDL_Window* window_;
    SDL_Surface* scaled_;  // the picture enlarged, in the window's size
    int scale_;
};

void WindowDriver::Enlarge(const Surface& picture) {
    std::array<std::uint32_t, raster::kPaletteSize> colours;
    for (int i = 0; i < raster::kPaletteSize; ++i) {
        const raster::Rgb& c = raster::kPalette[i];
        colours[i] = sdl_.MapRGB(scaled_->format, c.red, c.green, c.blue);
    }
    sdl_.LockSurface(scaled_);
    const std::vector<std::uint8_t> pixels = picture.Pixels();
    const std::uint8_t* source = pixels.data();
    for (int y = 0; y < scaled_->h; ++y) {
        const std::uint8_t* sourceRow = source + (y / scale_) * raster::kSurfaceWidth;
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(scaled_->pixels) + y * scaled_->pitch);
        for (int x = 0; x < scaled_->w; ++x) row[x] = colours[sourceRow[x / scale_]];
    }
    sdl_.UnlockSurface(scaled_);
}

void WindowDriver::Show() {
    const DisplayPatience patience;
    SDL_Surface* target = sdl_.GetWindowSurface(window_);
    if (target == nullptr) return;
    sdl_.UpperBlit(scaled_, nullptr, target, nullptr);
    sdl_.UpdateWindowSurface(window_);
}

EventOutcome WindowDriver::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: return EventOutcome::keyOrClose;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return EventOutcome::keyOrClose;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                Show();
            }
            return EventOutcome::none;
        case SDL_KEYDOWN:
            if (IsBreak(event.key.keysym)) return EventOutcome::breakKey;
            if (IsLoneModifier(event.key.keysym.sym)) return EventOutcome::none;
            return EventOutcome::keyOrClose;
        default: return EventOutcome::none;
    }
}

// Waits for a key in the window, the window's closing or, when standard
// input is a terminal, a key there.
KeyWait WindowDriver::ShowForKey(const raster::Chart& chart, const ResultTable*) {
    Present(chart.Picture());
    const bool terminalKeysCount = terminal::InputIsTerminal();
    for (;;) {
        if (terminalKeysCount && console::PollTerminalKey(kTerminalSliceMs)) return KeyWait::taken;
        SDL_Event event;
        EventOutcome outcome = EventOutcome::none;
        {
            bool pending = sdl_.WaitEventTimeout(&event, terminalKeysCount ? kWindowSliceMs : -1) != 0;
            while (pending && outcome == EventOutcome::none) {
                outcome = Handle(event);
                if (outcome == EventOutcome::none) pending = sdl_.PollEvent(&event) != 0;
            }
        }
        if (outcome == EventOutcome::breakKey) terminal::Break();  // as at the terminal
        if (outcome == EventOutcome::keyOrClose) return KeyWait::taken;
    }
}

// Opens the window on the display SDL has just started on.
std::unique_ptr<OutputDriver> OpenWindow(const Sdl& sdl, const std::string& title) {
    const int scale = ScaleToFit(sdl);
    const int width = raster::kSurfaceWidth * scale;
    const int height = raster::kSurfaceHeight * scale;
    SDL_Window* window = sdl.CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_SHOWN);
    if (window == nullptr) return nullptr;
    SDL_Surface* scaled = sdl.CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (scaled == nullptr || sdl.GetWindowSurface(window) == nullptr) {
        sdl.FreeSurface(scaled);
        sdl.DestroyWindow(window);
        return nullptr;
    }
    auto driver = std::make_unique<WindowDriver>(sdl, window, scaled, scale);
    const auto blank = std::make_unique<raster::PackedPixels>();
    driver->Present(Surface(*blank));
    return driver;
}

}  // namespace

bool WindowDisplayListens() {
    const std::array<bool, kDisplayKindCount>& listening = ListeningDisplays();
    return std::find(listening.begin(), listening.end(), true) != listening.end();
}

std::unique_ptr<OutputDriver> OpenWindowDriver(const DriverSettings& settings) {
    if (!WindowDisplayListens()) return nullptr;
    Sdl sdl;
    if (!LoadSdl(sdl)) return nullptr;
    PrepareMessages(settings);
    const DisplayPatience patience;
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl.SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    sdl.SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    for (std::size_t i = 0; i < kDisplayKindCount; ++i) {
        if (!ListeningDisplays()[i]) continue;
        const DisplayKind& display = kDisplayKinds[i];
        sdl.SetHint(SDL_HINT_VIDEODRIVER, display.sdlDriver);
        sdl.SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, display.directFramebuffer ? "0" : "1");
        if (display.xlib) HandleDisplayErrors();
        if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) continue;
        if (auto driver = OpenWindow(sdl, settings.title)) return driver;
        sdl.QuitSubSystem(SDL_INIT_VIDEO);
    }
    sdl.Quit();
    return nullptr;
}

}  // namespace display
