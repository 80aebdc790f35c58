// The --save file driver.
#include "display/file_driver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "base/run_error.h"
#include "codecs/csv_writer.h"
#include "codecs/pdf_writer.h"
#include "codecs/png_writer.h"
#include "codecs/svg_writer.h"
#include "codecs/xlsx_writer.h"
#include "display/chart_description.h"
#include "display/file_replacement.h"
#include "display/report_writer.h"
#include "display/result_table.h"
#include "terminal/terminal.h"

namespace display {
namespace {

using raster::Chart;

codecs::LocalTime ClockTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
            // A leap second is given as the second before it.
            std::min(local.tm_sec, 59), static_cast<int>(local.tm_gmtoff / 60)};
}

struct SavedFacts {
    std::function<RunFacts()> facts;
    LocalClock clock = ClockTime;
};

SavedFacts& Saved() {
    static SavedFacts saved;
    return saved;
}

// The facts of the run, or none where start-up gave no way to them.
std::optional<RunFacts> CurrentFacts() {
    if (!Saved().facts) return std::nullopt;
    return Saved().facts();
}

const base::RunRecord* RecordOf(const std::optional<RunFacts>& facts) { return facts ? &facts->record : nullptr; }

std::optional<std::string> EncodeTable(ChartFileFormat format, const ResultTable& table,
                                       const std::optional<RunFacts>& facts) {
    if (format == ChartFileFormat::xlsx) return codecs::EncodeXlsx(table, RecordOf(facts));
    return codecs::EncodeCsv(table);
}

// The report of a run whose chart is complete, dated now.
std::string EncodeRunReport(const Chart& chart, const ResultTable* table, const std::optional<RunFacts>& facts) {
    RunReport report;
    if (facts) {
        report.summary = facts->summary;
        report.record = facts->record;
    }
    report.dateTime = codecs::IsoTime(Saved().clock());
    report.table = table;
    report.svg = codecs::EncodeSvg(chart.Calls(), RecordOf(facts));
    report.chartDescription = ChartDescription(report.record.program, chart.Calls());
    return EncodeReport(report);
}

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

// Writes the chart and the table to every file that has contents for them.
std::optional<SaveFailure> SaveChart(const std::vector<std::string>& saveFiles, const Chart& chart,
                                     const ResultTable* table, bool chartComplete) {
    std::vector<std::string> paths, contents;
    for (const std::string& path : saveFiles) {
        std::optional<std::string> bytes = EncodeChartFile(path, chart, table, chartComplete);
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
        if (const auto failure = SaveChart(settings_.saveFiles, chart, table, true)) {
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
        if (const auto failure = SaveChart(settings_.saveFiles, chart, table, false)) {
            ReportFailure(settings_, failure->path, failure->error);
        }
    }

    void Close() override {}

private:
    DriverSettings settings_;
};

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

void SetRunFacts(std::function<RunFacts()> facts) { Saved().facts = std::move(facts); }

void SetLocalClock(LocalClock clock) { Saved().clock = clock ? clock : ClockTime; }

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
    if (endsWith(".pdf")) return ChartFileFormat::pdf;
    if (endsWith(".xlsx")) return ChartFileFormat::xlsx;
    if (endsWith(".html")) return ChartFileFormat::html;
    return std::nullopt;
}

bool HoldsTable(ChartFileFormat format) { return format == ChartFileFormat::csv || format == ChartFileFormat::xlsx; }

bool NeedsTable(std::string_view path) {
    const std::optional<ChartFileFormat> format = ChartFileFormatOf(path);
    return format && (HoldsTable(*format) || *format == ChartFileFormat::html);
}

std::optional<std::string> EncodeChartFile(const std::string& path, const Chart& chart,
                                           const ResultTable* table, bool chartComplete) {
    const std::optional<RunFacts> facts = CurrentFacts();
    const ChartFileFormat format = ChartFileFormatOf(path).value_or(ChartFileFormat::svg);
    switch (format) {
        case ChartFileFormat::png: return codecs::EncodePng(chart.Picture(), RecordOf(facts));
        case ChartFileFormat::pdf:
            return codecs::EncodePdf(chart.Calls(), {facts ? facts->summary : std::string(), RecordOf(facts),
                                                     Saved().clock()});
        case ChartFileFormat::csv:
        case ChartFileFormat::xlsx: return table ? EncodeTable(format, *table, facts) : std::nullopt;
        case ChartFileFormat::html:
            return chartComplete ? std::optional(EncodeRunReport(chart, table, facts)) : std::nullopt;
        case ChartFileFormat::svg: break;
    }
    return codecs::EncodeSvg(chart.Calls(), RecordOf(facts));
}

void SaveTableFilesOnExit(const DriverSettings& settings, const ResultTable& table) {
    std::vector<std::string> paths, contents;
    const std::optional<RunFacts> facts = CurrentFacts();
    for (const std::string& path : settings.saveFiles) {
        const std::optional<ChartFileFormat> format = ChartFileFormatOf(path);
        if (!format || !HoldsTable(*format)) continue;
        paths.push_back(path);
        contents.push_back(*EncodeTable(*format, table, facts));
    }
    if (const auto failure = SaveAll(paths, contents)) ReportFailure(settings, failure->path, failure->error);
}

}  // namespace display
