// The command line and start-up shared by the five programs.
#include "program/program.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/error_reason.h"
#include "base/run_error.h"
#include "base/write_all.h"
#include "codecs/run_record_text.h"
#include "console/console.h"
#include "display/file_driver.h"
#include "display/file_replacement.h"
#include "display/graph.h"
#include "display/page_driver.h"
#include "program/replay.h"
#include "terminal/terminal.h"
#include "text/escaped.h"

namespace program {
namespace {

constexpr int kUsageExitCode = 2;
// The one option that changes a run's results, as given and as recorded.
constexpr std::string_view kExactOption = "--exact";

// The example input as printf would take it: line ends written as \n.
std::string PrintfText(std::string_view input) {
    std::string text;
    for (const char c : input) {
        if (c == '\n') {
            text += "\\n";
        } else {
            text += c;
        }
    }
    return text;
}

std::string Usage(const ProgramInfo& info) {
    std::string text = "Использование: ";
    text += info.name;
    text += info.offersExact ? " [--save ФАЙЛ]... [--exact]" : " [--save ФАЙЛ]...";
    text += " [--replay ФАЙЛ]\n";
    text += info.summary;
    text += ".\n\nДиалог (числа разделяются пробелами или концами строк):\n";
    text += info.dialogue;
    text += "\nПример: printf '";
    text += PrintfText(info.example);
    text += "\\n' | ";
    text += info.name;
    text +=
        " --save график.png\n"
        "\n"
        "С клавиатуры строка вмещает 4096 байт. Если число записано неверно или\n"
        "программа его не принимает, она говорит почему и спрашивает его снова;\n"
        "при вводе из файла или канала такое число завершает работу с кодом\n"
        "ошибки или отказа. Ctrl+Z приостанавливает программу (если оболочка\n"
        "управляет заданиями), Ctrl+C прерывает её.\n"
        "\n"
        "Параметры:\n"
        "  --save ФАЙЛ  записать график в ФАЙЛ (.png, .svg или .pdf) вместо\n"
        "               показа на экране, таблицу результатов - в ФАЙЛ .csv\n"
        "               или .xlsx, отчёт о запуске (условие, таблица и график)\n"
        "               - в ФАЙЛ .html; можно указать несколько раз\n";
    if (info.offersExact) {
        text +=
            "  --exact      нарисовать и точное решение, а перед графиком вывести\n"
            "               наибольшую погрешность каждого метода на сетке и его\n"
            "               порядок (по сравнению с решением с шагом h/2); в таблицу\n"
            "               добавляются точное решение и погрешности\n";
    }
    text +=
        "  --replay ФАЙЛ\n"
        "               повторить прогон, сохранённый в ФАЙЛ (.png, .svg, .pdf,\n"
        "               .xlsx или .html этой программы): ответы диалога берутся\n"
        "               из записи в файле, как из канала; --save можно добавить\n"
        "  -h, --help   показать эту справку и выйти\n"
        "  --version    показать версию и выйти\n"
        "\n"
        "График показывают файлы --save, иначе окно (если задан дисплей DISPLAY\n"
        "или WAYLAND_DISPLAY и он принимает соединение), иначе сам терминал,\n"
        "если он умеет рисовать (протокол kitty или sixel). Это выясняется при\n"
        "запуске: если показать график нечем, программа говорит об этом и\n"
        "завершается с кодом 1 до первого вопроса.\n"
        "\n"
        "Файлы --save записываются в конце, только если работа завершилась\n"
        "успешно, все вместе и целиком: в каждом остаётся либо прежнее\n"
        "содержимое, либо всё новое; после ошибки или отказа файлы остаются\n"
        "как были, кроме отчёта .html: он записывается и тогда, с причиной\n"
        "вместо графика. Права доступа сохраняются, символическая ссылка\n"
        "остаётся, заменяется файл, на который она указывает (в общей папке\n"
        "вроде /tmp - только если ссылка ваша или владельца папки).\n"
        "\n"
        "Коды завершения: 0 - успешно; 1 - работу прервало окружение (график\n"
        "нечем показать, файл не записан, дисплей пропал или не отвечает, ввод\n"
        "не прочитан, вывод не записан, не хватило памяти); 2 - неверные\n"
        "аргументы (в том числе файл --save, который заведомо нельзя записать:\n"
        "нет папки или права писать в неё, под этим именем папка, канал,\n"
        "устройство или сокет, файл защищён и т. п.) или отвергнутые данные;\n"
        "106, 200, 205, 207 - ошибка выполнения\n"
        "(что её вызвало - в стандартном потоке ошибок);\n"
        "255 - прервано клавишами Ctrl+C.\n";
    return text;
}

// The refusal on standard error: the message, the argument as it was given
// (already in the locale's code set) and the rest of the message.
[[noreturn]] void Refuse(const ProgramInfo& info, std::string_view message, const std::string& argument = "",
                         std::string_view rest = "") {
    const std::string name(info.name);
    console::WriteErrorMessage(name + ": " + terminal::InLocale(message) + argument + terminal::InLocale(rest) +
                               terminal::InLocale("\nСправка: ") + name + " --help\n");
    base::ExitProgram(kUsageExitCode);
}

// The program's name and its explanation of run-time errors, for the hook
// and for the messages of the ways out below.
struct Explainer {
    std::string name;
    std::string (*explain)(int code) = nullptr;
};

Explainer& ProgramExplainer() {
    static Explainer explainer;
    return explainer;
}

// What failed once standard output has been written out: "" when it took
// everything, else "вывести текст: " and why (a full disk, a closed pipe),
// said on standard error so that a script sees the loss.
std::string OutputFailure() {
    terminal::Flush();
    const int error = terminal::OutputError();
    if (error == 0) return "";
    const std::string what = "вывести текст: " + base::ErrorReason(error);
    console::WriteErrorMessage(ProgramExplainer().name + terminal::InLocale(": не удалось " + what) + "\n");
    return what;
}

[[noreturn]] void PrintAndExit(const std::string& text) {
    terminal::Write(text);
    base::ExitProgram(OutputFailure().empty() ? 0 : base::kStoppedExitCode);
}

std::string& MemoryMessage() {
    static std::string message;
    return message;
}

// Memory ran out: the message made at start-up (writing it allocates
// nothing), exit code 1. Before start-up (a static object's allocation,
// before main) the executable's own name stands in it, and there is no
// terminal to put back nor file to leave.
void EndWithoutMemory() {
    if (MemoryMessage().empty()) {
        const std::string_view name = program_invocation_short_name;
        constexpr std::string_view kRest = ": не хватает памяти\n";
        base::WriteAll(STDERR_FILENO, name.data(), name.size());
        base::WriteAll(STDERR_FILENO, kRest.data(), kRest.size());
        _exit(base::kStoppedExitCode);
    }
    terminal::WriteError(MemoryMessage());
    base::ExitProgram(base::kStoppedExitCode);
}

// The one out-of-memory path serves every allocation, those of static
// objects before main too: it is set before any of them is made.
struct MemoryHandlerFirst {
    MemoryHandlerFirst() { std::set_new_handler(EndWithoutMemory); }
};
[[gnu::init_priority(101)]] const MemoryHandlerFirst memoryHandlerFirst;

// The message in the program's own name and the locale's code set, for the
// handler set before main.
void HandleMemoryExhaustion() {
    MemoryMessage() = ProgramExplainer().name + terminal::InLocale(": не хватает памяти") + "\n";
}

// The options that change a run's results, as the record names them.
std::vector<std::string> RecordedOptions(const RunOptions& options) {
    if (options.exact) return {std::string(kExactOption)};
    return {};
}

// The record of the run the saved files carry: the options that change its
// results, and the dialogue's questions with the values accepted for them
// as the console keeps them.
base::RunRecord RunRecordOf(std::string_view program, const RunOptions& options = {}) {
    return {std::string(program), PRACTICUM_VERSION, RecordedOptions(options), console::DialogueTranscript()};
}

// Takes an option that changes the run's results (--exact, where the
// program offers it), given on the command line or listed by a replayed
// record; false for any other.
bool TakeResultOption(std::string_view option, const ProgramInfo& info, RunOptions& options) {
    if (option == kExactOption && info.offersExact) {
        options.exact = true;
        return true;
    }
    return false;
}

struct Arguments {
    std::vector<std::string> saveFiles;
    std::optional<std::string> replayFile;
    RunOptions options;
};

// The file of --replay FILE or --replay=FILE, given once.
void TakeReplayFile(const ProgramInfo& info, Arguments& arguments, std::string file) {
    if (arguments.replayFile) Refuse(info, "--replay можно указать только один раз");
    arguments.replayFile = std::move(file);
}

Arguments ParseArguments(int argc, char** argv, const ProgramInfo& info) {
    Arguments arguments;
    std::vector<std::string>& saveFiles = arguments.saveFiles;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        std::string file;
        if (argument == "--help" || argument == "-h") PrintAndExit(Usage(info));
        if (argument == "--version") {
            PrintAndExit(codecs::SoftwareName(RunRecordOf(info.name)) + "\n");
        }
        if (argument == "--replay") {
            if (i + 1 == argc) Refuse(info, "после --replay нужно имя файла");
            TakeReplayFile(info, arguments, argv[++i]);
            continue;
        }
        if (argument.starts_with("--replay=")) {
            TakeReplayFile(info, arguments, argument.substr(9));
            continue;
        }
        if (TakeResultOption(argument, info, arguments.options)) continue;
        if (argument == "--save") {
            if (i + 1 == argc) Refuse(info, "после --save нужно имя файла");
            file = argv[++i];
        } else if (argument.starts_with("--save=")) {
            file = argument.substr(7);
        } else {
            Refuse(info, "неизвестный аргумент «", display::ShownName(argument), "»");
        }
        if (!display::ChartFileFormatOf(file)) {
            Refuse(info, "файл «", display::ShownName(file),
                   "»: график сохраняется только в .png, .svg или .pdf, таблица - в .csv или .xlsx, "
                   "отчёт - в .html");
        }
        saveFiles.push_back(file);
    }
    return arguments;
}

// What caused a run-time error: the console's reason for a refused number
// or else the program's own words; in the locale's code set or in UTF-8.
std::string RunErrorCause(int code, bool inLocale) {
    const Explainer& explainer = ProgramExplainer();
    std::string text = inLocale ? console::RefusedNumberExplanation() : console::RefusedNumberReason();
    if (!text.empty() || explainer.explain == nullptr) return text;
    return inLocale ? terminal::InLocale(explainer.explain(code)) : explainer.explain(code);
}

// The line under a run-time error: the program's name, then its cause.
std::string ExplainRunError(int code) {
    const std::string cause = RunErrorCause(code, true);
    if (cause.empty()) return "";
    return console::ForErrorStream(ProgramExplainer().name + ": " + cause);
}

// What each run-time error code means.
std::string_view RunErrorMeaning(int code) {
    switch (code) {
        case 106: return "неверная или слишком длинная запись числа";
        case 200: return "деление на нуль";
        case 205: return "переполнение";
        case 207: return "недопустимая операция";
        default: return "";
    }
}

// What a failed run leaves of its files. A run-time error is told in the
// files that record failures as "Ошибка выполнения 207 (недопустимая
// операция): " and its cause, in UTF-8; every other way out gives its own
// reason.
void LeaveFilesOfAFailedRun(const base::RunFailure& failure) {
    if (failure.message.empty()) return display::LeaveFilesOfAFailedRun(failure);
    std::string reason = "Ошибка выполнения " + std::to_string(failure.exitCode);
    const std::string_view meaning = RunErrorMeaning(failure.exitCode);
    if (!meaning.empty()) reason += " (" + std::string(meaning) + ")";
    const std::string cause = RunErrorCause(failure.exitCode, false);
    if (!cause.empty()) reason += ": " + cause;
    display::LeaveFilesOfAFailedRun({failure.exitCode, failure.message, failure.explanation, reason});
}

// A --save file that cannot be written, as far as can be told now, is
// refused before the first question, as a bad argument is.
void CheckSaveFiles(const ProgramInfo& info, const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        if (const int error = display::CheckReplaceable(file)) {
            Refuse(info, "график нельзя записать в файл «", display::ShownName(file),
                   "»: " + display::FileErrorReason(error));
        }
    }
}

// The values of a replayed run, served as a pipe serves its bytes.
console::InputSource ReplayedInput(std::string values) {
    return [values = std::move(values), at = std::size_t{0}](char* buffer, std::size_t size) mutable {
        const std::size_t count = std::min(size, values.size() - at);
        std::memcpy(buffer, values.data() + at, count);
        at += count;
        return static_cast<std::ptrdiff_t>(count);
    };
}

// A replayed run: the record's values for the console, and the notes to
// say once the console is there.
struct Replay {
    console::InputSource input;
    std::vector<std::string> notes;
};

// The replay of the file's record: refused, as a bad argument is, when the
// file gives none for this program. The options the record lists that
// change results are taken; another version and an option the program does
// not take are noted.
Replay ReplayOf(const ProgramInfo& info, const std::string& path, RunOptions& options) {
    const FileBytes file = ReadReplayFile(path);
    const ReplayPlan plan = file.fault.empty() ? PlanReplay(file.bytes, info.name, PRACTICUM_VERSION) : ReplayPlan{};
    const std::string& fault = file.fault.empty() ? plan.fault : file.fault;
    if (!fault.empty()) {
        console::WriteErrorMessage(std::string(info.name) + terminal::InLocale(": повторить прогон из файла «") +
                                   display::ShownName(path) + terminal::InLocale("» нельзя: " + fault) + "\n");
        base::ExitProgram(kUsageExitCode);
    }
    Replay replay{ReplayedInput(plan.input), {}};
    if (!plan.versionNote.empty()) replay.notes.push_back(plan.versionNote);
    for (const std::string& option : plan.options) {
        if (!TakeResultOption(option, info, options)) {
            replay.notes.push_back("параметр «" + text::Escaped(option, false) +
                                   "» из записи программа не принимает: прогон идёт без него");
        }
    }
    return replay;
}

}  // namespace

// The process-wide objects, each built once, in the order they rely on each
// other, with the ways out they take part in registered as they come.
RunOptions StartProgram(int argc, char** argv, const ProgramInfo& info) {
    // The run-time error's line in the user's terms.
    ProgramExplainer() = {std::string(info.name), info.explain};
    base::SetExplanationHook(ExplainRunError);
    // The terminal: the locale, raw mode, the signal handlers. From here on
    // every way out writes standard output out and puts the terminal back.
    terminal::Start();
    base::SetTerminalExitHook(terminal::Finish);
    HandleMemoryExhaustion();
    // The command line, refused before anything is asked, with the record of
    // a replayed file.
    Arguments arguments = ParseArguments(argc, argv, info);
    Replay replay = arguments.replayFile ? ReplayOf(info, *arguments.replayFile, arguments.options) : Replay{};
    CheckSaveFiles(info, arguments.saveFiles);
    // The console on what standard input is (or on the replayed values),
    // then graph with its drivers' settings; a run-time error from here on
    // delivers the open chart (or the table handed over before it) before
    // its message.
    // The page follows the record as values are accepted (for its link and
    // its answers); elsewhere nothing does.
    std::function<void()> accepted = nullptr;
    if (display::PageDriverMayServe()) {
        accepted = [name = std::string(info.name), options = arguments.options] {
            display::ShowRunRecord(RunRecordOf(name, options));
        };
    }
    console::StartConsole({info.name, info.realRangeError, std::move(replay.input), std::move(accepted)});
    for (const std::string& note : replay.notes) WriteNotice(note);
    display::StartGraph({std::move(arguments.saveFiles), std::string(info.name)});
    display::SetRunFacts(
        [name = std::string(info.name), summary = std::string(info.summary), options = arguments.options] {
            return display::RunFacts{RunRecordOf(name, options), summary};
        });
    base::SetChartExitHook(display::DeliverChartOnExit);
    base::SetFailureHook(LeaveFilesOfAFailedRun);
    // Where the chart will go, known before the first question.
    if (info.showsChart) display::EndWhenNoChartCanBeShown();
    return arguments.options;
}

void WriteNotice(std::string_view text) { console::WriteNote(text); }

int FinishProgram() {
    int code = 0;
    if (const std::string failure = OutputFailure(); !failure.empty()) {
        code = base::kStoppedExitCode;
        display::LeaveFilesOfAFailedRun({code, {}, {}, "Не удалось " + failure});
    } else if (!display::SaveFilesAtTheEnd()) {
        code = base::kStoppedExitCode;
    }
    terminal::Restore();
    return code;
}

}  // namespace program
