// The command line and start-up shared by the five programs.
#include "program/program.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "display/file_driver.h"
#include "display/graph.h"
#include "base/run_error.h"
#include "terminal/terminal.h"

namespace screen {
namespace {

constexpr int kUsageExitCode = 2;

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
    text += " [--save ФАЙЛ]...\n";
    text += info.summary;
    text += ".\n\nДиалог (числа разделяются пробелами или концами строк):\n";
    text += info.dialogue;
    text += "\nПример: printf '";
    text += PrintfText(info.example);
    text += "\\n' | ";
    text += info.name;
    text += " --save график.png\n"
            "\n"
            "Параметры:\n"
            "  --save ФАЙЛ  записать график в ФАЙЛ (.png или .svg) вместо показа\n"
            "               на экране, а таблицу результатов - в ФАЙЛ .csv;\n"
            "               можно указать несколько раз\n"
            "  --help       показать эту справку и выйти\n"
            "  --version    показать версию и выйти\n"
            "\n"
            "График показывают файлы --save, иначе окно (если задан дисплей DISPLAY\n"
            "или WAYLAND_DISPLAY), иначе сам терминал, если он умеет рисовать\n"
            "(протокол kitty или sixel); если показать его нечем, программа\n"
            "завершается с кодом 1 (если это ясно сразу, программа говорит об этом\n"
            "до первого вопроса).\n"
            "\n"
            "Коды завершения: 0 - успешно; 1 - график нечем показать или файл не\n"
            "записан; 2 - неверные аргументы или отвергнутые данные; 106, 200, 205,\n"
            "207 - ошибка выполнения (что её вызвало - в стандартном потоке ошибок);\n"
            "255 - прервано клавишами Ctrl+C.\n";
    return text;
}

// The refusal on standard error: the message, the argument as it was given
// (already in the locale's code set) and the rest of the message.
[[noreturn]] void Refuse(const ProgramInfo& info, std::string_view message, const std::string& argument = "",
                         std::string_view rest = "") {
    const std::string name(info.name);
    terminal::WriteError(name + ": " + terminal::InLocale(message) + argument + terminal::InLocale(rest) +
                         terminal::InLocale("\nСправка: ") + name + " --help\n");
    ExitProgram(kUsageExitCode);
}

[[noreturn]] void PrintAndExit(const std::string& text) {
    terminal::Write(text);
    ExitProgram(0);
}

std::vector<std::string> ParseArguments(int argc, char** argv, const ProgramInfo& info) {
    std::vector<std::string> saveFiles;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        std::string file;
        if (argument == "--help") PrintAndExit(Usage(info));
        if (argument == "--version") {
            PrintAndExit(std::string(info.name) + " (Practicum) " PRACTICUM_VERSION "\n");
        }
        if (argument == "--save") {
            if (i + 1 == argc) Refuse(info, "после --save нужно имя файла");
            file = argv[++i];
        } else if (argument.starts_with("--save=")) {
            file = argument.substr(7);
        } else {
            Refuse(info, "неизвестный аргумент «", argument, "»");
        }
        if (!ChartFileFormatOf(file)) {
            Refuse(info, "файл «", file, "»: график сохраняется только в .png или .svg, таблица - в .csv");
        }
        saveFiles.push_back(file);
    }
    return saveFiles;
}

// The program's name and its explanation of run-time errors, for the hook.
struct Explainer {
    std::string name;
    std::string (*explain)(int code) = nullptr;
};

Explainer& ProgramExplainer() {
    static Explainer explainer;
    return explainer;
}

// The line under a run-time error: the program's name, then the console's
// reason for a refused number or else the program's own words.
std::string ExplainRunError(int code) {
    const Explainer& explainer = ProgramExplainer();
    std::string text = RefusedNumberExplanation();
    if (text.empty() && explainer.explain != nullptr) text = terminal::InLocale(explainer.explain(code));
    if (text.empty()) return "";
    return explainer.name + ": " + text;
}

}  // namespace

void StartProgram(int argc, char** argv, const ProgramInfo& info) {
    ProgramExplainer() = {std::string(info.name), info.explain};
    SetExplanationHook(ExplainRunError);
    terminal::Start();
    std::vector<std::string> saveFiles = ParseArguments(argc, argv, info);
    SetRealRangeError(info.realRangeError);
    SetSaveFiles(std::move(saveFiles));
    SetGraphTitle(std::string(info.name));
    WarnWhenNoChartCanBeShown();
}

int FinishProgram() {
    terminal::Flush();
    terminal::Restore();
    return 0;
}

}  // namespace screen
