// The --save file driver.
#include "display/file_driver.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>
#include <vector>

#include "base/error_reason.h"
#include "base/run_error.h"
#include "codecs/csv_writer.h"
#include "codecs/pdf_writer.h"
#include "codecs/png_writer.h"
#include "codecs/svg_writer.h"
#include "codecs/xlsx_writer.h"
#include "console/console.h"
#include "display/chart_description.h"
#include "display/file_replacement.h"
#include "display/report_writer.h"
#include "display/result_table.h"
#include "terminal/terminal.h"
#include "text/escaped.h"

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
    std::optional<ReportBlock> block;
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

// The report of the run so far, dated now, without its chart.
RunReport ReportOfTheRun(const ResultTable* table, const std::optional<RunFacts>& facts) {
    RunReport report;
    if (facts) {
        report.summary = facts->summary;
        report.record = facts->record;
    }
    report.dateTime = codecs::IsoTime(Saved().clock());
    report.table = table;
    report.block = Saved().block;
    return report;
}

// The report of a run whose chart is complete.
std::string EncodeRunReport(const Chart& chart, const ResultTable* table, const std::optional<RunFacts>& facts) {
    RunReport report = ReportOfTheRun(table, facts);
    report.svg = codecs::EncodeSvg(chart.Calls(), RecordOf(facts));
    report.chartDescription = ChartDescription(report.record.program, chart.Calls());
    return EncodeReport(report);
}

void ReportFailure(const DriverSettings& settings, const std::string& path, int error) {
    console::WriteErrorMessage(DriverFailureLine(settings, terminal::InLocale("не удалось записать график в файл «") +
                                                               ShownName(path) +
                                                               terminal::InLocale("»: " + FileErrorReason(error))));
}

// The files of a run with their contents, from the chart's showing to the
// run's end.
struct KeptFile {
    std::string path;
    std::string bytes;
};

std::vector<KeptFile>& KeptFiles() {
    static std::vector<KeptFile> files;
    return files;
}

// When standard error is a terminal, "сохранено: FILE" for each file.
void SaySaved(const std::vector<KeptFile>& files) {
    if (!terminal::ErrorIsTerminal()) return;
    std::string lines;
    for (const KeptFile& file : files) lines += terminal::InLocale("сохранено: ") + ShownName(file.path) + "\n";
    terminal::WriteError(lines);
}

// Replaces the files with their contents all at once (one that failed
// before the renames replaces none); reported when one fails.
SaveOutcome SaveAll(const DriverSettings& settings, const std::vector<KeptFile>& kept) {
    std::vector<NewFile> files;
    files.reserve(kept.size());
    for (const KeptFile& file : kept) files.push_back({file.path, file.bytes});
    const std::optional<ReplaceFailure> failure = ReplaceFiles(files);
    if (!failure) return SaveOutcome::saved;
    ReportFailure(settings, kept[failure->file].path, failure->error);
    return failure->renamed == 0 ? SaveOutcome::noneReplaced : SaveOutcome::someReplaced;
}

class FileDriver final : public OutputDriver {
public:
    explicit FileDriver(DriverSettings settings) : settings_(std::move(settings)) {}

    // The chart is complete: every file that has contents for it is encoded
    // now and written when the run ends well. Nothing on the screen shows
    // the chart, so there is no key to wait for: a saving run never stops
    // for a key, typed at a terminal or not.
    KeyWait ShowForKey(const Chart& chart, const ResultTable* table) override {
        std::vector<KeptFile>& kept = KeptFiles();
        kept.clear();
        for (const std::string& path : settings_.saveFiles) {
            if (std::optional<std::string> bytes = EncodeChartFile(path, chart, table)) {
                kept.push_back({path, std::move(*bytes)});
            }
        }
        return KeyWait::notWanted;
    }

    // The run fails: its files are not written.
    void PresentOnExit(const Chart&, const ResultTable*) override {}

    void Close() override {}

private:
    DriverSettings settings_;
};

}  // namespace

std::string FileErrorReason(int error) {
    switch (error) {
        case kSpecialFile: return "это не обычный файл, а канал, устройство или сокет";
        case kForeignLink:
            return "символическая ссылка в общей папке принадлежит другому пользователю (не вам и не владельцу "
                   "папки), по ней программа не переходит";
        case kSystemFolder: return "в этой системной папке (/proc, /sys, /dev/pts) файлы не создаются";
        case kDeletedFolder: return "текущая папка удалена";
        case kUnchangeable: return "файл или папка защищены от изменений (атрибут i или a, см. lsattr)";
        case kOthersFile: return "в общей папке (с битом sticky) чужой файл может заменить только его владелец";
        default: return base::ErrorReason(error);
    }
}

std::string ShownName(std::string_view name) { return text::Escaped(name, terminal::UsesCp866()); }

std::unique_ptr<OutputDriver> OpenFileDriver(const DriverSettings& settings) {
    if (settings.saveFiles.empty()) return nullptr;
    return std::make_unique<FileDriver>(settings);
}

const SaveFormat* SaveFormatOf(std::string_view path, std::span<const SaveFormat> formats) {
    auto endsWith = [path](std::string_view end) {
        if (path.size() <= end.size()) return false;
        const std::string_view tail = path.substr(path.size() - end.size());
        for (std::size_t i = 0; i < end.size(); ++i) {
            const char c = tail[i];
            if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != end[i]) return false;
        }
        return true;
    };
    for (const SaveFormat& format : formats) {
        if (endsWith(format.extension)) return &format;
    }
    return nullptr;
}

std::optional<ChartFileFormat> ChartFileFormatOf(std::string_view path) {
    const SaveFormat* format = SaveFormatOf(path);
    if (format == nullptr) return std::nullopt;
    return format->format;
}

bool HoldsTable(ChartFileFormat format) { return format == ChartFileFormat::csv || format == ChartFileFormat::xlsx; }

bool NeedsTable(std::string_view path) {
    const std::optional<ChartFileFormat> format = ChartFileFormatOf(path);
    return format && (HoldsTable(*format) || *format == ChartFileFormat::html);
}

std::optional<std::string> EncodeChartFile(const std::string& path, const Chart& chart, const ResultTable* table) {
    const std::optional<RunFacts> facts = CurrentFacts();
    const ChartFileFormat format = ChartFileFormatOf(path).value_or(ChartFileFormat::svg);
    switch (format) {
        case ChartFileFormat::png: return codecs::EncodePng(chart.Picture(), RecordOf(facts));
        case ChartFileFormat::pdf:
            return codecs::EncodePdf(chart.Calls(),
                                     {facts ? facts->summary : std::string(), RecordOf(facts), Saved().clock()});
        case ChartFileFormat::csv:
        case ChartFileFormat::xlsx: return table ? EncodeTable(format, *table, facts) : std::nullopt;
        case ChartFileFormat::html: return EncodeRunReport(chart, table, facts);
        case ChartFileFormat::svg: break;
    }
    return codecs::EncodeSvg(chart.Calls(), RecordOf(facts));
}

void SetRunFacts(std::function<RunFacts()> facts) { Saved().facts = std::move(facts); }

void SetReportBlock(ReportBlock block) { Saved().block = std::move(block); }

void SetLocalClock(LocalClock clock) { Saved().clock = clock ? clock : ClockTime; }

SaveOutcome SaveKeptFiles(const DriverSettings& settings) {
    const std::vector<KeptFile> kept = std::exchange(KeptFiles(), {});
    if (kept.empty()) return SaveOutcome::saved;
    const SaveOutcome outcome = SaveAll(settings, kept);
    if (outcome == SaveOutcome::saved) SaySaved(kept);
    return outcome;
}

SaveOutcome WriteFilesOfAFailedRun(const DriverSettings& settings, const base::RunFailure& failure, const Chart* chart,
                                   const ResultTable* table, std::span<const SaveFormat> formats) {
    std::vector<KeptFile> written;
    for (const std::string& path : settings.saveFiles) {
        const SaveFormat* format = SaveFormatOf(path, formats);
        if (format == nullptr || format->encodeFailure == nullptr) continue;
        if (std::optional<std::string> bytes = format->encodeFailure(failure, chart, table)) {
            written.push_back({path, std::move(*bytes)});
        }
    }
    if (written.empty()) return SaveOutcome::saved;
    const SaveOutcome outcome = SaveAll(settings, written);
    if (outcome == SaveOutcome::saved) SaySaved(written);
    return outcome;
}

std::optional<std::string> EncodeFailureReport(const base::RunFailure& failure, const Chart*,
                                               const ResultTable* table) {
    if (failure.reason.empty()) return std::nullopt;
    RunReport report = ReportOfTheRun(table, CurrentFacts());
    report.ending = RunEnding{failure.exitCode, std::string(failure.reason)};
    return EncodeReport(report);
}

std::string KeptFilesLine(const DriverSettings& settings, std::span<const SaveFormat> formats) {
    std::string names;
    for (const std::string& path : settings.saveFiles) {
        const SaveFormat* format = SaveFormatOf(path, formats);
        if (format != nullptr && format->encodeFailure != nullptr) continue;
        names += (names.empty() ? "" : ", ") + ShownName(path);
    }
    if (names.empty()) return "";
    return terminal::InLocale("файлы --save оставлены как были: ") + names + "\n";
}

}  // namespace display
