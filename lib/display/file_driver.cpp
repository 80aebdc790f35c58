// The --save file driver.
#include "display/file_driver.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "display/result_table.h"
#include "codecs/png_writer.h"
#include "base/run_error.h"
#include "codecs/svg_writer.h"
#include "terminal/terminal.h"
#include "base/write_all.h"

namespace screen {
namespace {

constexpr int kFileErrorExitCode = 1;

// Why a file could not be written, in Russian for the usual reasons (in the
// locale's code set), in the system's words for the rest.
std::string Reason(int error) {
    switch (error) {
        case ENOENT: return terminal::InLocale("нет такой папки");
        case EACCES:
        case EPERM: return terminal::InLocale("доступ запрещён");
        case ENOSPC: return terminal::InLocale("нет места на диске");
        case EROFS: return terminal::InLocale("файловая система только для чтения");
        case EISDIR: return terminal::InLocale("под этим именем есть папка");
        default: return std::strerror(error);
    }
}

// While one lives, the signals that end the program (Ctrl+C, kill, a closed
// terminal) wait: a file is written and renamed, or its temporary removed,
// before any of them acts. They act as soon as it is gone. Blocking and
// unblocking are async-signal-safe, as the run-time error path needs.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t ending;
        sigemptyset(&ending);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal);
        sigprocmask(SIG_BLOCK, &ending, &saved_);
    }
    ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t saved_;
};

// The file name goes out as it was given, already in the locale's code set.
void ReportFailure(const DriverSettings& settings, const std::string& path, const std::string& reason) {
    terminal::WriteError(DriverFailureLine(settings, terminal::InLocale("не удалось записать график в файл «") +
                                                         path + terminal::InLocale("»: ") + reason));
}

class FileDriver final : public OutputDriver {
public:
    explicit FileDriver(DriverSettings settings) : settings_(std::move(settings)) {}

    bool PresentForKey(const Chart& chart, const ResultTable* table) override {
        for (const std::string& path : settings_.saveFiles) {
            const std::optional<std::string> bytes = EncodeChartFile(path, chart, table);
            if (!bytes) continue;
            const std::string reason = ReplaceFile(path, *bytes);
            if (!reason.empty()) {
                ReportFailure(settings_, path, reason);
                ExitProgram(kFileErrorExitCode);
            }
        }
        // The chart is in its files and nothing on the screen shows it, so
        // there is no key to wait for: a saving run never stops for a key,
        // typed at a terminal or not.
        return true;
    }

    // The run-time error that ends the program keeps its own exit code; a
    // file that cannot be written is only reported.
    void PresentOnExit(const Chart& chart, const ResultTable* table) override {
        for (const std::string& path : settings_.saveFiles) {
            const std::optional<std::string> bytes = EncodeChartFile(path, chart, table);
            if (!bytes) continue;
            const std::string reason = ReplaceFile(path, *bytes);
            if (!reason.empty()) ReportFailure(settings_, path, reason);
        }
    }

    void Close() override {}

private:
    DriverSettings settings_;
};

}  // namespace

std::unique_ptr<OutputDriver> OpenFileDriver(const DriverSettings& settings) {
    if (settings.saveFiles.empty()) return nullptr;
    return std::make_unique<FileDriver>(settings);
}

std::optional<ChartFileFormat> ChartFileFormatOf(std::string_view path) {
    auto endsWith = [path](std::string_view end) {
        if (path.size() <= end.size()) return false;
        const std::string_view tail = path.substr(path.size() - end.size());
        for (std::size_t i = 0; i < end.size(); ++i) {
            const char c = tail[i];
            if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != end[i]) return false;
        }
        return true;
    };
    if (endsWith(".png")) return ChartFileFormat::png;
    if (endsWith(".svg")) return ChartFileFormat::svg;
    if (endsWith(".csv")) return ChartFileFormat::csv;
    return std::nullopt;
}

std::optional<std::string> EncodeChartFile(const std::string& path, const Chart& chart,
                                           const ResultTable* table) {
    switch (ChartFileFormatOf(path).value_or(ChartFileFormat::svg)) {
        case ChartFileFormat::png: return EncodePng(chart.Picture());
        case ChartFileFormat::csv: return table ? std::optional(EncodeCsv(*table)) : std::nullopt;
        case ChartFileFormat::svg: break;
    }
    return EncodeSvg(chart.Calls());
}

void SaveTableFilesOnExit(const DriverSettings& settings, const ResultTable& table) {
    for (const std::string& path : settings.saveFiles) {
        if (ChartFileFormatOf(path) != ChartFileFormat::csv) continue;
        const std::string reason = ReplaceFile(path, EncodeCsv(table));
        if (!reason.empty()) ReportFailure(settings, path, reason);
    }
}

std::string ReplaceFile(const std::string& path, std::string_view bytes) {
    const std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
    const EndingSignalsHeld held;
    // Not through a symbolic link someone left under the temporary name.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return Reason(errno);
    const int error = WriteAll(fd, bytes.data(), bytes.size());
    std::string reason = error != 0 ? Reason(error) : "";
    if (::close(fd) != 0 && reason.empty()) reason = Reason(errno);
    if (reason.empty() && ::rename(temporary.c_str(), path.c_str()) != 0) reason = Reason(errno);
    if (!reason.empty()) ::unlink(temporary.c_str());
    return reason;
}

}  // namespace screen
