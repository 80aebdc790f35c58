// Runs a built program on piped input and reads back the SVG it saved.
#include "program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string_view>
#include <utility>

#include "raster/surface.h"
#include "test_files.h"

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

// Runs a program in a forked child whose standard streams are three pipes, feeds it the input
// while draining both outputs under a time limit, and turns its end into an exit code. RunProgram
// also has the child save an SVG, whose tags ParseSvgCalls turns back into drawing calls, to be
// compared with those LineCall and its siblings build. In each pair the first descriptor is the
// reading end, and -1 stands for a closed one.
struct ChildPipes {
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    int errors[2] = {-1, -1};
};

// Resetting to -1 makes a second call harmless: the number may by then belong to another open
// file.
void CloseIfOpen(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Replaces the process by the command's words (the first looked up in PATH).
[[noreturn]] void ExecWords(std::vector<std::string> words) {
    // The pointers lead into the strings of words, which is this function's own copy and so lives
    // until the exec. The list must end with a null pointer.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit skips the exit handlers and stream buffers that the
    // fork copied from the test process.
    _exit(127);
}

// The program of bin/ with its arguments, or (program empty) the command
// args.
[[noreturn]] void ExecChild(const std::string& program, const std::vector<std::string>& args,
                            const std::vector<std::string>& environment, ChildPipes& pipes) {
    ::dup2(pipes.input[0], STDIN_FILENO);
    ::dup2(pipes.output[1], STDOUT_FILENO);
    ::dup2(pipes.errors[1], STDERR_FILENO);
    // As a shell starts a program: the test ignores these for itself.
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    // A run here is a batch run wherever the tests are started: without a
    // display no window can open and wait for a key nobody presses.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // putenv keeps the pointer itself, so the strings must outlive this loop; they belong to the
    // caller of Run and stay in place until the exec.
    for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
    // An empty program name means that args already holds the whole command.
    if (program.empty()) ExecWords(args);
    ExecBuiltProgram(program, args);
}

// Feeds the input and collects both outputs until they close or the time
// runs out; false when the time ran out.
bool Exchange(ChildPipes& pipes, std::string_view input, ProgramRun& run, int timeLimitSeconds) {
    // One deadline for the whole exchange: a child that keeps writing a little does not extend it.
    const auto deadline = Clock::now() + std::chrono::seconds(timeLimitSeconds);
    int& toChild = pipes.input[1];
    // With nothing to send, the child gets its end of input at once.
    if (input.empty()) CloseIfOpen(toChild);
    while (pipes.output[0] >= 0 || pipes.errors[0] >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        // poll skips negative descriptors and reports no events for them, so closed pipes can keep
        // their places in the array.
        pollfd fds[3] = {{pipes.output[0], POLLIN, 0}, {pipes.errors[0], POLLIN, 0}, {toChild, POLLOUT, 0}};
        // An interrupted poll starts the round again, with the time left computed afresh.
        if (::poll(fds, 3, static_cast<int>(left.count())) < 0) continue;
        std::string* sinks[2] = {&run.output, &run.errors};
        int* sources[2] = {&pipes.output[0], &pipes.errors[0]};
        for (int i = 0; i < 2; ++i) {
            // A closed writing end may be reported as POLLHUP without POLLIN; the read must still
            // be made, since its result of 0 is what closes our end and lets the loop finish.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t got = ::read(*sources[i], buffer, sizeof buffer);
            if (got > 0) sinks[i]->append(buffer, static_cast<std::size_t>(got));
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) CloseIfOpen(*sources[i]);
        }
        if (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) {
            // The pipe does not block, so a write may take just part of the input and the rest
            // waits for a later round. A blocking write of a long input could hang both sides, the
            // child being stuck on an output pipe nobody empties.
            const ssize_t sent = ::write(toChild, input.data(), input.size());
            if (sent > 0) input.remove_prefix(static_cast<std::size_t>(sent));
            // Closing tells the child that the input is over. A write that fails for good, as when
            // the child has closed its standard input, ends the feeding too, but the outputs are
            // still collected.
            if (input.empty() || (sent < 0 && errno != EINTR && errno != EAGAIN)) CloseIfOpen(toChild);
        }
    }
    return true;
}

ProgramRun Run(const std::string& program, const std::string& input, const std::vector<std::string>& args,
               int timeLimitSeconds, const std::vector<std::string>& environment = {}) {
    ::signal(SIGPIPE, SIG_IGN);  // a child that stops reading must not end the test
    ProgramRun run;
    ChildPipes pipes;
    if (::pipe2(pipes.input, O_CLOEXEC) != 0 || ::pipe2(pipes.output, O_CLOEXEC) != 0 ||
        ::pipe2(pipes.errors, O_CLOEXEC) != 0) {
        run.errors = "pipe failed";
        return run;
    }
    const pid_t child = ::fork();
    if (child == 0) ExecChild(program, args, environment, pipes);
    CloseIfOpen(pipes.input[0]);
    CloseIfOpen(pipes.output[1]);
    CloseIfOpen(pipes.errors[1]);
    ::fcntl(pipes.input[1], F_SETFL, O_NONBLOCK);
    const bool finished = child > 0 && Exchange(pipes, input, run, timeLimitSeconds);
    if (child > 0 && !finished) ::kill(child, SIGKILL);
    for (int* fd : {&pipes.input[1], &pipes.output[0], &pipes.errors[0]}) CloseIfOpen(*fd);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child) {
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return run;
}

// Goes once from left to right and does not look again at what it has replaced: "&amp;lt;" becomes
// "&lt;", not "<". An unknown entity stays as it is.
std::string XmlUnescape(std::string_view text) {
    static const std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string plain;
    for (std::size_t at = 0; at < text.size();) {
        bool replaced = false;
        for (const auto& [entity, c] : kEntities) {
            if (text.substr(at, entity.size()) == entity) {
                plain += c;
                at += entity.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) plain += text[at++];
    }
    return plain;
}

using Attributes = std::map<std::string, std::string, std::less<>>;

// The name="value" pairs of one start tag's inside.
Attributes ParseAttributes(std::string_view tag) {
    Attributes attributes;
    std::size_t at = 0;
    // Each round starts from an equals sign: the name reaches back to the nearest space, the value
    // lies between the quotes after it. For line x1="5" this gives the name x1 and the value 5.
    while ((at = tag.find('=', at)) != std::string_view::npos) {
        std::size_t nameStart = tag.rfind(' ', at);
        nameStart = nameStart == std::string_view::npos ? 0 : nameStart + 1;
        const std::size_t valueStart = at + 2;
        const std::size_t valueEnd = tag.find('"', valueStart);
        // Malformed text ends the parse, keeping the pairs found so far. The test must come before
        // the substr calls that rely on these positions.
        if (at + 1 >= tag.size() || tag[at + 1] != '"' || valueEnd == std::string_view::npos) break;
        attributes[std::string(tag.substr(nameStart, at - nameStart))] =
            XmlUnescape(tag.substr(valueStart, valueEnd - valueStart));
        // Going on behind the closing quote keeps an equals sign inside a value from being taken
        // for another attribute.
        at = valueEnd + 1;
    }
    return attributes;
}

// A missing attribute or one that does not start with a number gives 0; from_chars stops at the
// first character that does not fit, so "12.5" gives 12.
std::int16_t Integer(const Attributes& attributes, std::string_view name) {
    const auto found = attributes.find(name);
    int value = 0;
    if (found != attributes.end()) {
        std::from_chars(found->second.data(), found->second.data() + found->second.size(), value);
    }
    return static_cast<std::int16_t>(value);
}

std::string Value(const Attributes& attributes, std::string_view name) {
    const auto found = attributes.find(name);
    return found == attributes.end() ? std::string() : found->second;
}

// -1 stands both for a missing attribute and for a colour outside the palette, such as "none".
int Colour(const Attributes& attributes, std::string_view name) {
    const auto found = attributes.find(name);
    return found == attributes.end() ? -1 : PaletteIndex(found->second);
}

}  // namespace

std::vector<std::string> BuiltProgramWords(const std::string& name) {
    // The emulator's command words (PRACTICUM_EMULATOR is a list of string
    // literals, empty in a native build), then the program.
    std::vector<std::string> words = {PRACTICUM_EMULATOR};
    std::string program = PRACTICUM_BIN_DIR;
    program += '/';
    program += name;
    words.push_back(std::move(program));
    return words;
}

void ExecBuiltProgram(const std::string& name, const std::vector<std::string>& args) {
    std::vector<std::string> words = BuiltProgramWords(name);
    words.insert(words.end(), args.begin(), args.end());
    ExecWords(std::move(words));
}

ProgramRun RunProgram(const std::string& program, const std::string& input, const std::vector<std::string>& extraArgs,
                      int timeLimitSeconds) {
    const TemporaryFolder folder;
    if (folder.path().empty()) return ProgramRun{};
    const std::filesystem::path svg = folder.path() / "chart.svg";
    std::vector<std::string> args = {"--save", svg.string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    ProgramRun run = Run(program, input, args, timeLimitSeconds);
    run.svgWritten = std::filesystem::exists(svg);
    if (run.svgWritten) run.calls = ParseSvgCalls(ReadFile(svg));
    return run;
}

ProgramRun RunCommand(const std::vector<std::string>& command, const std::string& input, int timeLimitSeconds) {
    return Run("", input, command, timeLimitSeconds);
}

ProgramRun RunProgramWithArgs(const std::string& program, const std::string& input,
                              const std::vector<std::string>& args, int timeLimitSeconds,
                              const std::vector<std::string>& environment) {
    return Run(program, input, args, timeLimitSeconds, environment);
}

// Walks from one "<" to the next and keeps the calls in document order, which is the order of
// drawing.
std::vector<raster::DrawCall> ParseSvgCalls(const std::string& svg) {
    using Kind = raster::DrawCall::Kind;
    std::vector<raster::DrawCall> calls;
    std::size_t at = 0;
    while ((at = svg.find('<', at)) != std::string::npos) {
        const std::size_t close = svg.find('>', at);
        if (close == std::string::npos) break;
        const std::string_view tag = std::string_view(svg).substr(at + 1, close - at - 1);
        // In a closing tag the slash comes first, so the name is empty and the tag falls through
        // to the branch that skips it.
        const std::string_view name = tag.substr(0, tag.find_first_of(" />"));
        const Attributes a = ParseAttributes(tag);
        // Moved on before the branches, so that a skipped tag cannot be found again.
        at = close + 1;
        raster::DrawCall call;
        call.x1 = Integer(a, name == "circle" ? "cx" : name == "line" ? "x1" : "x");
        call.y1 = Integer(a, name == "circle" ? "cy" : name == "line" ? "y1" : "y");
        if (name == "line") {
            call.kind = Kind::line;
            call.x2 = Integer(a, "x2");
            call.y2 = Integer(a, "y2");
            call.colour = Colour(a, "stroke");
        } else if (name == "rect" && Value(a, "width") == "1" && Value(a, "height") == "1") {
            call.kind = Kind::pixel;
            call.colour = Colour(a, "fill");
        } else if (name == "circle") {
            call.kind = Kind::disc;
            call.radius = Integer(a, "r");
            call.colour = Colour(a, "stroke");
            call.fillColour = Colour(a, "fill");
        } else if (name == "text") {
            // The text runs up to its closing tag, or to the end of the document if that is
            // missing: min turns the npos of a failed search into the size.
            const std::size_t end = std::min(svg.find("</text>", at), svg.size());
            call.kind = Kind::text;
            call.colour = Colour(a, "fill");
            call.text = XmlUnescape(std::string_view(svg).substr(at, end - at));
            at = end;
        } else {
            continue;
        }
        calls.push_back(std::move(call));
    }
    return calls;
}

int PaletteIndex(const std::string& hex) {
    for (int colour = 0; colour < raster::kPaletteSize; ++colour) {
        if (raster::HexColour(colour) == hex) return colour;
    }
    return -1;
}

}  // namespace testing_support

namespace testing_support {
namespace {

// Sets what the four kinds have in common; the fields it leaves at their defaults are filled in by
// the callers whose kind uses them.
raster::DrawCall Call(raster::DrawCall::Kind kind, int x1, int y1, int colour) {
    raster::DrawCall call;
    call.kind = kind;
    call.x1 = static_cast<std::int16_t>(x1);
    call.y1 = static_cast<std::int16_t>(y1);
    call.colour = colour;
    return call;
}

}  // namespace

termios CookedTerminalSettings() {
    termios settings{};
    cfmakeraw(&settings);
    // The input, output and local flags are replaced outright; the control flags further down are
    // added to those cfmakeraw has set.
    settings.c_iflag = ICRNL | IXON | BRKINT;
    settings.c_oflag = OPOST | ONLCR;
    settings.c_lflag = ECHO | ICANON | ISIG | IEXTEN | ECHOE;
    settings.c_cflag |= CS8 | CREAD;
    // Ctrl-C interrupts and the DEL byte erases. VMIN matters once a program leaves line mode: a
    // read then waits for at least one byte.
    settings.c_cc[VINTR] = 3;
    settings.c_cc[VERASE] = 127;
    settings.c_cc[VMIN] = 1;
    return settings;
}

bool SameTerminalMode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag;
}

raster::DrawCall LineCall(int x1, int y1, int x2, int y2, int colour) {
    raster::DrawCall call = Call(raster::DrawCall::Kind::line, x1, y1, colour);
    call.x2 = static_cast<std::int16_t>(x2);
    call.y2 = static_cast<std::int16_t>(y2);
    return call;
}

raster::DrawCall TextCall(int x, int y, std::string text, int colour) {
    raster::DrawCall call = Call(raster::DrawCall::Kind::text, x, y, colour);
    call.text = std::move(text);
    return call;
}

raster::DrawCall PixelCall(int x, int y, int colour) { return Call(raster::DrawCall::Kind::pixel, x, y, colour); }

// The outline is kept as the call's main colour and the fill apart, matching how ParseSvgCalls
// reads stroke and fill of a circle.
raster::DrawCall DiscCall(int x, int y, int radius, int outline, int fill) {
    raster::DrawCall call = Call(raster::DrawCall::Kind::disc, x, y, outline);
    call.radius = static_cast<std::int16_t>(radius);
    call.fillColour = fill;
    return call;
}

}  // namespace testing_support

// GoogleTest finds this function through the argument's namespace, which is why it belongs to
// raster. The names are indexed by the kind's numeric value, so their order must follow the
// enumeration.
void raster::PrintTo(const DrawCall& call, std::ostream* out) {
    static const char* const kinds[] = {"line", "pixel", "disc", "text"};
    *out << kinds[static_cast<int>(call.kind)] << " (" << call.x1 << ", " << call.y1 << ")";
    if (call.kind == DrawCall::Kind::line) *out << "-(" << call.x2 << ", " << call.y2 << ")";
    if (call.kind == DrawCall::Kind::disc) *out << " r " << call.radius << " fill " << call.fillColour;
    *out << " colour " << call.colour;
    if (call.kind == DrawCall::Kind::text) *out << " \"" << call.text << "\"";
}
