// The --save file driver.
#include "display/file_driver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/run_error.h"
#include "codecs/png_writer.h"
#include "codecs/svg_writer.h"
#include "display/chart_description.h"
#include "display/file_replacement.h"
#include "display/report_writer.h"
#include "display/result_table.h"
#include "terminal/terminal.h"

namespace display {
namespace {

using raster::Chart;

// The file name goes out as it was given, already in the locale's code set.
void ReportFailure(const DriverSettings& settings, const std::string& path, int error) {
    terminal::WriteError(DriverFailureLine(settings, terminal::InLocale("не удалось записать график в файл «") +
                                                         path + terminal::InLocale("»: " + FileErrorReason(error))));
}

// A file that failed and why.
struct SaveFailure {
    std::string path;
    int error = 0;
};

// Replaces the files with their contents all at once (one that failed
// before the renames replaces none); the failure, if any.
std::optional<SaveFailure> SaveAll(const std::vector<std::string>& paths,
                                   const std::vector<std::string>& contents) {
    std::vector<NewFile> files;
    files.reserve(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) files.push_back({paths[i], contents[i]});
    const std::optional<ReplaceFailure> failure = ReplaceFiles(files);
    if (!failure) return std::nullopt;
    return SaveFailure{paths[failure->file], failure->error};
}

// Writes the chart and the table to every file that has contents for them;
// the reports, if any, carry the one date and time.
std::optional<SaveFailure> SaveChart(const DriverSettings& settings, const Chart& chart, const ResultTable* table,
                                     bool complete) {
    SavedRun run{chart, table, settings, "", complete};
    const auto isReport = [](const std::string& path) { return ChartFileFormatOf(path) == ChartFileFormat::html; };
    if (std::any_of(settings.saveFiles.begin(), settings.saveFiles.end(), isReport)) {
        run.dateTime = ReportDateTime(settings);
    }
    std::vector<std::string> paths, contents;
    for (const std::string& path : settings.saveFiles) {
        std::optional<std::string> bytes = EncodeChartFile(path, run);
        if (!bytes) continue;
        paths.push_back(path);
        contents.push_back(std::move(*bytes));
    }
    return SaveAll(paths, contents);
}

class FileDriver final : public OutputDriver {
public:
    explicit FileDriver(DriverSettings settings) : settings_(std::move(settings)) {}

    bool PresentForKey(const Chart& chart, const ResultTable* table) override {
        if (const auto failure = SaveChart(settings_, chart, table, true)) {
            ReportFailure(settings_, failure->path, failure->error);
            base::ExitProgram(base::kStoppedExitCode);
        }
        // The chart is in its files and nothing on the screen shows it, so
        // there is no key to wait for: a saving run never stops for a key,
        // typed at a terminal or not.
        return true;
    }

    // The run-time error that ends the program keeps its own exit code; a
    // file that cannot be written is only reported.
    void PresentOnExit(const Chart& chart, const ResultTable* table) override {
        if (const auto failure = SaveChart(settings_, chart, table, false)) {
            ReportFailure(settings_, failure->path, failure->error);
        }
    }

    void Close() override {}

private:
    DriverSettings settings_;
};

// The report of a run whose chart is complete.
RunReport ReportOf(const SavedRun& run) {
    RunReport report;
    report.summary = run.settings.summary;
    report.dateTime = run.dateTime;
    report.record = RecordOfRun(run.settings);
    report.table = run.table;
    report.svg = codecs::EncodeSvg(run.chart.Calls());
    report.chartDescription = ChartDescription(run.settings.title, run.chart.Calls());
    return report;
}

}  // namespace

std::string FileErrorReason(int error) {
    switch (error) {
        case kSpecialFile: return "это не обычный файл, а канал, устройство или сокет";
        case ENOENT:
        case ENOTDIR: return "нет такой папки";
        case EACCES:
        case EPERM: return "доступ запрещён";
        case ENOSPC: return "нет места на диске";
        case EDQUOT: return "превышена дисковая квота";
        case EFBIG: return "файл больше допустимого размера";
        case EROFS: return "файловая система только для чтения";
        case EISDIR: return "под этим именем есть папка";
        case ENAMETOOLONG: return "слишком длинное имя";
        case ELOOP: return "слишком много символических ссылок подряд";
        case EIO: return "ошибка ввода-вывода";
        case EPIPE: return "читающий конец канала закрыт";
        default: return std::strerror(error);
    }
}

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
    if (endsWith(".html")) return ChartFileFormat::html;
    return std::nullopt;
}

std::optional<std::string> EncodeChartFile(const std::string& path, const SavedRun& run) {
    switch (ChartFileFormatOf(path).value_or(ChartFileFormat::svg)) {
        case ChartFileFormat::png: return codecs::EncodePng(run.chart.Picture());
        case ChartFileFormat::csv: return run.table ? std::optional(EncodeCsv(*run.table)) : std::nullopt;
        case ChartFileFormat::html: return run.complete ? std::optional(EncodeReport(ReportOf(run))) : std::nullopt;
        case ChartFileFormat::svg: break;
    }
    return codecs::EncodeSvg(run.chart.Calls());
}

std::string ReportDateTime(const DriverSettings& settings) {
    return settings.clock ? settings.clock() : LocalDateTime();
}

base::RunRecord RecordOfRun(const DriverSettings& settings) {
    return {settings.title, settings.version, settings.options, {}};
}

void SaveTableFilesOnExit(const DriverSettings& settings, const ResultTable& table) {
    std::vector<std::string> paths, contents;
    for (const std::string& path : settings.saveFiles) {
        if (ChartFileFormatOf(path) != ChartFileFormat::csv) continue;
        paths.push_back(path);
        contents.push_back(EncodeCsv(table));
    }
    if (const auto failure = SaveAll(paths, contents)) ReportFailure(settings, failure->path, failure->error);
}

}  // namespace display
