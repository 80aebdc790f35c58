// The window driver over SDL2. The picture stays in our own surface; SDL only
// puts it on the screen: each pixel becomes a square of scale x scale window
// pixels (nearest neighbour), copied into the window's framebuffer. Only the
// video subsystem is started, SDL installs no signal handlers (the program's
// own Ctrl+C and fault handlers stay), and every SDL call runs with the
// floating-point traps off, since the display libraries raise flags in normal
// work.
#include "window_driver.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console.h"
#include "run_error.h"
#include "surface.h"
#include "terminal.h"

namespace screen {
namespace {

constexpr int kBreakExitCode = 255;
// While the terminal's keys count too, the wait alternates between the
// terminal and the window's events in slices this long.
constexpr int kTerminalSliceMs = 20;
constexpr int kWindowSliceMs = 20;

// The displays tried, in order, each when its variable names one. X11 comes
// first: on a Wayland desktop it runs through the desktop's X server, which
// decorates the window everywhere.
struct DisplayKind {
    const char* sdlDriver;
    const char* variable;
    // X11 takes our pixels straight into the window; Wayland needs SDL's
    // texture framebuffer.
    bool directFramebuffer;
};
constexpr DisplayKind kDisplayKinds[] = {
    {"x11", "DISPLAY", true},
    {"wayland", "WAYLAND_DISPLAY", false},
};

bool IsNamed(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// The largest whole factor by which the surface fits the first display.
int ScaleToFit() {
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return 1;
    return std::max(1, std::min(bounds.w / kSurfaceWidth, bounds.h / kSurfaceHeight));
}

// Shift, Ctrl, Alt and the lock keys make no key of their own.
bool IsLoneModifier(SDL_Keycode key) {
    switch (key) {
        case SDLK_LSHIFT: case SDLK_RSHIFT:
        case SDLK_LCTRL: case SDLK_RCTRL:
        case SDLK_LALT: case SDLK_RALT:
        case SDLK_LGUI: case SDLK_RGUI:
        case SDLK_MODE:
        case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR: case SDLK_SCROLLLOCK:
            return true;
        default:
            return false;
    }
}

// Ctrl+C, by the letter or, under a non-Latin layout, by the key's place.
bool IsBreak(const SDL_Keysym& key) {
    return (key.mod & KMOD_CTRL) != 0 && (key.sym == SDLK_c || key.scancode == SDL_SCANCODE_C);
}

// The Break in the window ends the program as it does at the terminal.
[[noreturn]] void Break() {
    WriteLine("^C");
    ExitProgram(kBreakExitCode);
}

enum class EventOutcome { none, keyOrClose, breakKey };

class WindowDriver final : public OutputDriver {
public:
    WindowDriver(SDL_Window* window, SDL_Surface* scaled, int scale)
        : window_(window), scaled_(scaled), scale_(scale) {}
    ~WindowDriver() override { Close(); }

    bool PresentForKey(const Chart& chart) override;

    // The window goes with the process; nothing to deliver.
    void PresentOnExit(const Chart&) override {}

    void Close() override {
        if (window_ == nullptr) return;
        TrapsOff traps;
        SDL_FreeSurface(scaled_);
        SDL_DestroyWindow(window_);
        SDL_Quit();
        window_ = nullptr;
        scaled_ = nullptr;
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

    SDL_Window* window_;
    SDL_Surface* scaled_;  // the picture enlarged, in the window's size
    int scale_;
};

void WindowDriver::Enlarge(const Surface& picture) {
    TrapsOff traps;
    std::array<std::uint32_t, kPaletteSize> colours;
    for (int i = 0; i < kPaletteSize; ++i) {
        colours[i] = SDL_MapRGB(scaled_->format, kPalette[i].red, kPalette[i].green, kPalette[i].blue);
    }
    SDL_LockSurface(scaled_);
    const std::uint8_t* source = picture.Pixels().data();
    for (int y = 0; y < scaled_->h; ++y) {
        const std::uint8_t* sourceRow = source + (y / scale_) * kSurfaceWidth;
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(scaled_->pixels) +
                                                     y * scaled_->pitch);
        for (int x = 0; x < scaled_->w; ++x) row[x] = colours[sourceRow[x / scale_]];
    }
    SDL_UnlockSurface(scaled_);
}

void WindowDriver::Show() {
    TrapsOff traps;
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr) return;
    SDL_BlitSurface(scaled_, nullptr, target, nullptr);
    SDL_UpdateWindowSurface(window_);
}

EventOutcome WindowDriver::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return EventOutcome::keyOrClose;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return EventOutcome::keyOrClose;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                Show();
            }
            return EventOutcome::none;
        case SDL_KEYDOWN:
            if (IsBreak(event.key.keysym)) return EventOutcome::breakKey;
            if (IsLoneModifier(event.key.keysym.sym)) return EventOutcome::none;
            return EventOutcome::keyOrClose;
        default:
            return EventOutcome::none;
    }
}

// Waits for a key in the window, the window's closing or, when standard
// input is a terminal, a key there.
bool WindowDriver::PresentForKey(const Chart& chart) {
    Present(chart.picture);
    const bool terminalKeysCount = terminal::InputIsTerminal();
    for (;;) {
        if (terminalKeysCount && PollTerminalKey(kTerminalSliceMs)) return true;
        SDL_Event event;
        EventOutcome outcome = EventOutcome::none;
        {
            TrapsOff traps;
            bool pending = SDL_WaitEventTimeout(&event, terminalKeysCount ? kWindowSliceMs : -1) != 0;
            while (pending && outcome == EventOutcome::none) {
                outcome = Handle(event);
                if (outcome == EventOutcome::none) pending = SDL_PollEvent(&event) != 0;
            }
        }
        if (outcome == EventOutcome::breakKey) Break();
        if (outcome == EventOutcome::keyOrClose) return true;
    }
}

// Opens the window on the display SDL has just started on.
std::unique_ptr<OutputDriver> OpenWindow(const std::string& title) {
    const int scale = ScaleToFit();
    const int width = kSurfaceWidth * scale;
    const int height = kSurfaceHeight * scale;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_SHOWN);
    if (window == nullptr) return nullptr;
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (scaled == nullptr || SDL_GetWindowSurface(window) == nullptr) {
        SDL_FreeSurface(scaled);
        SDL_DestroyWindow(window);
        return nullptr;
    }
    auto driver = std::make_unique<WindowDriver>(window, scaled, scale);
    driver->Present(Surface{});
    return driver;
}

}  // namespace

std::unique_ptr<OutputDriver> OpenWindowDriver(const DriverSettings& settings) {
    TrapsOff traps;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    for (const DisplayKind& display : kDisplayKinds) {
        if (!IsNamed(display.variable)) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, display.sdlDriver);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, display.directFramebuffer ? "0" : "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) continue;
        if (auto driver = OpenWindow(settings.title)) return driver;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Quit();
    return nullptr;
}

}  // namespace screen
