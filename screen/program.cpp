// The command line and start-up shared by the five programs.
#include "program.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "console.h"
#include "graph.h"
#include "run_error.h"
#include "terminal.h"

namespace screen {
namespace {

// Start-up runs in one direction: the arguments become a list of chart files, and that list and
// the program's name go into the graph settings that InitGraph later hands to a driver. Parsing
// either returns the complete list or ends the process, so a rejected command line changes no
// settings. Those early exits and the normal finish are separate paths: the first go through
// ExitProgram, the second returns to the caller.
constexpr int kUsageExitCode = 2;

std::string Usage(const ProgramInfo& info) {
    std::string name(info.name);
    return "Использование: " + name + " [--save ФАЙЛ]...\n" + std::string(info.summary) +
           "\n"
           "Вопросы задаются по-русски; числа вводятся с клавиатуры или подаются\n"
           "на стандартный ввод (например, " + name + " < examples/" + name + "-....txt).\n"
           "\n"
           "Параметры:\n"
           "  --save ФАЙЛ  сохранить график в ФАЙЛ (.png или .svg) вместо показа\n"
           "               на экране; можно указать несколько раз\n"
           "  --help       показать эту справку и выйти\n"
           "  --version    показать версию и выйти\n"
           "\n"
           "Коды завершения: 0 - успешно; 1 - графика недоступна или файл не записан;\n"
           "2 - неверные аргументы или отвергнутые данные; 106, 200, 205, 207 - ошибка\n"
           "выполнения; 255 - прервано клавишами Ctrl+C.\n";
}

// Compares a lowercase copy, so "Chart.PNG" passes. The strict size test refuses a bare ".png" (4
// > 4 is false) and keeps the subtraction from wrapping on shorter names.
bool HasChartExtension(const std::string& file) {
    std::string lower = file;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto endsWith = [&](std::string_view end) {
        return lower.size() > end.size() && lower.compare(lower.size() - end.size(), end.size(), end) == 0;
    };
    return endsWith(".png") || endsWith(".svg");
}

[[noreturn]] void Refuse(const ProgramInfo& info, const std::string& message) {
    const std::string text = std::string(info.name) + ": " + message +
                             "\nСправка: " + std::string(info.name) + " --help\n";
    (void)!::write(STDERR_FILENO, text.data(), text.size());
    ExitProgram(kUsageExitCode);
}

// ExitProgram ends in _exit, which flushes no stdio buffers, so text still held back depends on
// the terminal exit hook.
[[noreturn]] void PrintAndExit(const std::string& text) {
    terminal::Write(text);
    ExitProgram(0);
}

// Works left to right and the first --help, --version or error wins: "--save a.png --help" prints
// the help and drops a.png.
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
            // Checked before the increment below, so argv is not read past its last argument. The
            // next word is taken as it stands: "--save --help" names a file "--help", which the
            // extension check refuses.
            if (i + 1 == argc) Refuse(info, "после --save нужно имя файла");
            file = argv[++i];
        } else if (argument.starts_with("--save=")) {
            file = argument.substr(7);
        } else {
            Refuse(info, "неизвестный аргумент «" + argument + "»");
        }
        if (!HasChartExtension(file)) {
            Refuse(info, "файл «" + file + "»: график сохраняется только в .png или .svg");
        }
        saveFiles.push_back(file);
    }
    return saveFiles;
}

}  // namespace

// Call before InitGraph, which passes the settings filled here to the driver openers.
void StartProgram(int argc, char** argv, const ProgramInfo& info) {
    terminal::Start();
    InstallFaultHandlers();
    std::vector<std::string> saveFiles = ParseArguments(argc, argv, info);
    SetRealRangeError(info.realRangeError);
    SetSaveFiles(std::move(saveFiles));
    SetGraphTitle(std::string(info.name));
}

int FinishProgram() {
    terminal::Flush();
    terminal::Restore();
    return 0;
}

}  // namespace screen
