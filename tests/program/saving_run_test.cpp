// Whole runs that save their chart where someone or something gets in the
// way: a --save file that cannot be used (refused before the first
// question), files planted under the name earlier versions wrote to, runs in
// separate PID namespaces writing one file, a replaced file's mode and the
// link to it, the longest name, an input that cannot be read, a standard
// output that takes nothing, and memory that runs out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "program_run.h"
#include "pty_session.h"
#include "report_file.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramRun;
using testing_support::ReadFile;
using testing_support::TemporaryFolder;

constexpr const char* kFuncplotInput = "400 300 7 5\n0 6.28\n";
constexpr const char* kPngSignature = "\x89PNG\r\n\x1a\n";

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

bool IsPng(const std::string& bytes) { return bytes.starts_with(kPngSignature); }

// Runs the shell script with the built program's command words as its
// arguments ("$@"), feeding it the input.
ProgramRun RunScript(const std::string& script, const std::string& program, const std::vector<std::string>& args,
                     const std::string& input) {
    std::vector<std::string> command = {"sh", "-c", script, "sh"};
    for (const std::string& word : testing_support::BuiltProgramWords(program)) command.push_back(word);
    command.insert(command.end(), args.begin(), args.end());
    return testing_support::RunCommand(command, input);
}

TEST(SavingRun, AFileThatCannotBeUsedIsRefusedBeforeTheFirstQuestion) {
    TemporaryFolder folder;
    const fs::path& root = folder.path();
    fs::create_directory(root / "folder.png");
    ASSERT_EQ(::mkfifo((root / "fifo.png").c_str(), 0600), 0);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    (root / "socket.svg").string().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink("/dev/null", root / "device.png");
    fs::create_directory(root / "locked");
    ::chmod((root / "locked").c_str(), 0555);
    const std::string special = "это не обычный файл, а канал, устройство или сокет";
    const struct {
        fs::path path;
        std::string reason;
    } cases[] = {
        {root / "missing" / "chart.png", "нет такой папки"},
        {root / "folder.png", "это папка, а не файл"},
        {root / "fifo.png", special},
        {root / "socket.svg", special},
        {root / "device.png", special},
        {root / "locked" / "chart.png", "доступ запрещён"},
        {"/proc/chart.png", "в этой системной папке (/proc, /sys, /dev/pts) файлы не создаются"},
    };
    for (const auto& c : cases) {
        if (::geteuid() == 0 && c.path.parent_path().filename() == "locked") continue;  // root writes anywhere
        SCOPED_TRACE(c.path.string());
        // The good file first: every file is checked, not only the first.
        const fs::path good = root / "good.svg";
        const ProgramRun run =
            testing_support::RunProgramWithArgs("console_probe", "0\n", {"--save", good, "--save", c.path});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output, "") << "no question was asked";
        EXPECT_EQ(run.errors, "console_probe: график нельзя записать в файл «" + c.path.string() + "»: " + c.reason +
                                  "\nСправка: console_probe --help\n");
    }
    ::close(socket);
    struct stat status {};
    ASSERT_EQ(::lstat((root / "fifo.png").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{"device.png", "fifo.png", "folder.png", "locked", "socket.svg"}));
}

// What earlier versions wrote their new file under was the target's name,
// the process id and ".tmp", which anyone could prepare in a shared folder:
// a hard link to a file of theirs (written through), a FIFO (the program
// hung in open), a symbolic link (the save refused).
TEST(SavingRun, FilesPlantedUnderAPredictableNameAreLeftAlone) {
    const struct {
        const char* what;
        const char* plant;
    } cases[] = {
        {"a hard link", "ln \"$V\" \"$T.$$.tmp\""},
        {"a FIFO", "mkfifo \"$T.$$.tmp\""},
        {"a symbolic link", "ln -s \"$V\" \"$T.$$.tmp\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        const fs::path victim = folder.path() / "victim.txt";
        const fs::path target = folder.path() / "t.png";
        WriteFile(victim, "kept");
        const std::string script =
            "V='" + victim.string() + "' T='" + target.string() + "'; " + c.plant + " && exec \"$@\" --save \"$T\"";
        const ProgramRun run = RunScript(script, "funcplot", {}, kFuncplotInput);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_TRUE(ReadFile(victim) == "kept") << "the file of the planted link was written through";
        EXPECT_TRUE(IsPng(ReadFile(target)));
    }
}

// Runs in separate PID namespaces all have the same process id, and so,
// before, the same temporary name: they wrote into each other's file.
TEST(SavingRun, RunsInSeparatePidNamespacesWritingOneFileNeverMeet) {
    if (testing_support::RunCommand({"unshare", "--pid", "--fork", "true"}, "").exitCode != 0) {
        GTEST_SKIP() << "unshare --pid is not permitted here";
    }
    TemporaryFolder folder;
    const fs::path target = folder.path() / "shared" / "chart.png";
    fs::create_directory(target.parent_path());
    // Two charts of different sizes, so that a mixture of them shows.
    const std::string inputs[] = {kFuncplotInput, "600 400 12 9\n-3 3\n"};
    std::vector<std::string> expected;
    for (int i = 0; i < 2; ++i) {
        const fs::path alone = folder.path() / ("alone" + std::to_string(i) + ".png");
        WriteFile(folder.path() / ("input" + std::to_string(i)), inputs[i]);
        ASSERT_EQ(testing_support::RunProgramWithArgs("funcplot", inputs[i], {"--save", alone}).exitCode, 0);
        expected.push_back(ReadFile(alone));
    }
    ASSERT_NE(expected[0].size(), expected[1].size());
    constexpr int kRuns = 48;
    std::vector<pid_t> runs;
    for (int i = 0; i < kRuns; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(::open((folder.path() / ("input" + std::to_string(i % 2))).c_str(), O_RDONLY), STDIN_FILENO);
            ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
            std::vector<std::string> words = {"unshare", "--pid", "--fork"};
            for (const std::string& word : testing_support::BuiltProgramWords("funcplot")) words.push_back(word);
            words.insert(words.end(), {"--save", target.string()});
            std::vector<char*> argv;
            for (std::string& word : words) argv.push_back(word.data());
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            _exit(127);
        }
        runs.push_back(child);
    }
    int failed = 0;
    for (const pid_t run : runs) {
        int status = 0;
        ::waitpid(run, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    EXPECT_EQ(failed, 0);
    const std::string saved = ReadFile(target);
    EXPECT_TRUE(saved == expected[0] || saved == expected[1]) << "a mixture of " << saved.size() << " bytes";
    EXPECT_EQ(fs::directory_iterator(target.parent_path())->path(), target);
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
}

TEST(SavingRun, AReplacedChartKeepsItsModeAndTheLinkToIt) {
    TemporaryFolder folder;
    const fs::path chart = folder.path() / "chart.png";
    WriteFile(chart, "old");
    ::chmod(chart.c_str(), 0640);
    fs::create_directory(folder.path() / "charts");
    WriteFile(folder.path() / "charts" / "real.svg", "old");
    const fs::path link = folder.path() / "link.svg";
    fs::create_symlink("charts/real.svg", link);
    const ProgramRun run =
        testing_support::RunProgramWithArgs("funcplot", kFuncplotInput, {"--save", chart, "--save", link});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(IsPng(ReadFile(chart)));
    struct stat status {};
    ::stat(chart.c_str(), &status);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(ReadFile(folder.path() / "charts" / "real.svg").starts_with("<svg "));
}

TEST(SavingRun, TheLongestNameAFileCanHaveIsSaved) {
    TemporaryFolder folder;
    const std::string name = std::string(251, 'x') + ".png";  // 255 bytes
    const ProgramRun run =
        testing_support::RunProgramWithArgs("funcplot", kFuncplotInput, {"--save", folder.path() / name});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(IsPng(ReadFile(folder.path() / name)));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{name}));
}

// A read that fails is not the end of the input: the run ends with exit
// code 1 and the old chart stays, where the end of input would have
// answered every question with 0 and saved that chart over it.
TEST(SavingRun, AnInputThatCannotBeReadEndsTheRunAndSavesNothing) {
    TemporaryFolder folder;
    const fs::path chart = folder.path() / "chart.png";
    WriteFile(chart, "the old chart");
    // Standard input a folder.
    const std::string script = "exec \"$@\" --save '" + chart.string() + "' < '" + folder.path().string() + "'";
    const ProgramRun run = RunScript(script, "funcplot", {}, "");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "Не удалось прочитать ввод: это папка, а не файл\n");
    // The keyboard's terminal that the run may no longer read (EIO).
    testing_support::PtyScene scene;
    scene.program = "funcplot";
    scene.args = {"--save", chart.string()};
    scene.background = true;
    testing_support::PtySession job(scene);
    EXPECT_EQ(job.Finish(), 1);
    EXPECT_NE(job.Screen().find("Не удалось прочитать ввод: ошибка ввода-вывода\r\n"), std::string::npos)
        << job.Screen();
    EXPECT_TRUE(job.TerminalRestored());
    EXPECT_EQ(ReadFile(chart), "the old chart");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"chart.png"}));
}

// As the tools of the system do: a text that did not reach standard output
// is no success.
TEST(SavingRun, AStandardOutputThatTakesNothingEndsWithCode1) {
    TemporaryFolder folder;
    const struct {
        std::vector<std::string> args;
        const char* input;
    } cases[] = {{{"--help"}, ""}, {{"--version"}, ""}, {{"--save", (folder.path() / "x.svg").string()}, "1 2\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const ProgramRun run = RunScript("exec \"$@\" > /dev/full", "console_probe", c.args, c.input);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errors, "console_probe: не удалось вывести текст: нет места на диске\n");
    }
    // Nor is a chart saved then: the old file stays.
    const fs::path chart = folder.path() / "chart.svg";
    WriteFile(chart, "the old chart");
    const ProgramRun saving = RunScript("exec \"$@\" > /dev/full", "screen_probe", {"--save", chart}, "1\n");
    EXPECT_EQ(saving.exitCode, 1);
    EXPECT_EQ(ReadFile(chart), "the old chart");
}

// A run that does not end with exit code 0 writes none of its --save files,
// whatever stops it, but its report: the others keep their old contents, one
// that was missing stays missing, and nothing else is left in the folder.
// The report, put whole in the place of the old one, tells why the run ended
// (the refusal's line, the run-time error and its cause, what the
// environment failed to do) and holds the table of results when the run had
// made it. curvefit's rejected table ends with exit code 0 without a chart,
// and so saves its report alone. Memory that runs out writes no report.
TEST(SavingRun, ARunThatFailsLeavesEveryFileAsItWasButItsReport) {
    const std::string plain = "exec \"$@\"";
    const std::string stopped = "Выполнение прервано\n";
    const std::string explained = "; числа разделяются пробелами или концами строк";
    const struct {
        const char* what;
        const char* program;
        std::string input;
        int exitCode;
        std::string script;
        std::string ending;  // "": the old report stays
        bool table;
    } cases[] = {
        {"curvefit: a bad number", "curvefit", "2\n1 1,5<&>\n", 106, plain,
         stopped +
             "Ошибка выполнения 106 (неверная или слишком длинная запись числа): «1,5<&>» - не число: "
             "дробная часть отделяется точкой, а не запятой, например 1.5, -0.25 или 3E-4" +
             explained + "\nКод завершения: 106.",
         false},
        {"curvefit: more than 50 points", "curvefit", "51\n", 2, plain,
         stopped + "Размер таблицы не может превышать 50\nКод завершения: 2.", false},
        {"curvefit: a table rejected", "curvefit", "2\n1 2\n1 0\n", 0, plain,
         "Расчёт не выполнен\nАлгоритм работает, если x[i]>0 и y[i]>0!!!\nПроверьте табличные данные!!!\n"
         "Код завершения: 0.",
         false},
        {"bvpsolve: a step of 0", "bvpsolve", "0 0 2\n1 0 0\n1 0 1\n0 1\n0\n", 200, plain,
         stopped + "Ошибка выполнения 200 (деление на нуль): шаг h = 0: число узлов сетки (b-a)/h не определено "
                   "(деление на ноль)\nКод завершения: 200.",
         false},
        {"bvpsolve: too many nodes", "bvpsolve", "0 0 2\n1 0 0\n1 0 1\n0 1\n0.01\n", 2, plain,
         stopped + "Число узлов сетки должно быть от 1 до 20\nКод завершения: 2.", false},
        {"ivpsolve: an error on the open chart", "ivpsolve", "0 1\n2\n0\n", 207, plain,
         stopped + "Ошибка выполнения 207 (недопустимая операция): шаг h больше длины отрезка [a,b]: ни одного "
                   "шага, а по одному значению y0 масштаб графика не определён\nКод завершения: 207.",
         true},
        {"ivpsolve: the solution overflows", "ivpsolve", "0 10\n1\n1E30\n", 205, plain,
         stopped + "Ошибка выполнения 205 (переполнение): при интегрировании значение решения вышло за допустимый "
                   "диапазон (по модулю больше 1.7E38): на этом отрезке решение растёт слишком быстро; возьмите "
                   "отрезок [a,b] короче или y0 меньше по модулю\nКод завершения: 205.",
         false},
        {"tableplot: the columns fail on the open chart", "tableplot", "400 300 7 1\n3\n1 2 3\n1 2 0.1\n", 200, plain,
         stopped + "Ошибка выполнения 200 (деление на нуль): Ny = 1: шаг между вертикальными линиями сетки "
                   "определён, только когда их две и больше\nКод завершения: 200.",
         true},
        {"funcplot: wider than 600", "funcplot", "700 300 5 5\n0 4\n", 2, plain,
         stopped + "Ширина сетки не может превышать 600\nКод завершения: 2.", false},
        {"funcplot: the input ends early", "funcplot", "400 300\n", 207, plain,
         stopped + "Ошибка выполнения 207 (недопустимая операция): при a = b все значения функции равны: масштаб "
                   "по оси Y не определён\nКод завершения: 207.",
         true},
        {"standard output takes nothing", "tableplot", "400 300 7 5\n3\n1 2 3\n1 2 0.1\n", 1, plain + " > /dev/full",
         stopped + "Не удалось вывести текст: нет места на диске\nКод завершения: 1.", true},
        {"the input cannot be read", "funcplot", "", 1, plain + " < /",
         stopped + "Не удалось прочитать ввод: это папка, а не файл\nКод завершения: 1.", false},
        {"memory runs out", "screen_probe", "5\n", 1, plain, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "memory runs out" && testing_support::BuiltWithAddressSanitizer()) continue;
        TemporaryFolder folder;
        const std::vector<std::string> old = {"chart.png", "chart.svg", "report.html"};
        for (const std::string& name : old) WriteFile(folder.path() / name, "old " + name);
        std::vector<std::string> args;
        for (const char* name : {"chart.png", "chart.svg", "table.csv", "report.html"}) {
            args.insert(args.end(), {"--save", (folder.path() / name).string()});
        }
        const ProgramRun run = RunScript(c.script, c.program, args, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
        EXPECT_EQ(folder.Entries(), old);
        for (const std::string name : {"chart.png", "chart.svg"}) {
            EXPECT_EQ(ReadFile(folder.path() / name), "old " + name);
        }
        const std::string report = ReadFile(folder.path() / "report.html");
        if (c.ending.empty()) {
            EXPECT_EQ(report, "old report.html");
            continue;
        }
        EXPECT_EQ(testing_support::ReadReportEnding(report), c.ending);
        EXPECT_EQ(report.find("<table>") != std::string::npos, c.table);
        EXPECT_EQ(report.find("<svg"), std::string::npos);
        EXPECT_TRUE(report.ends_with("</html>\n"));
    }
}

// The report of a run that ends without its chart is put in place as every
// file is: one that cannot be written keeps its old contents and is said on
// standard error. A rejected table, which otherwise ends with exit code 0,
// then ends with 1; a failed run keeps its own code.
TEST(SavingRun, AReportThatCannotBeWrittenIsSaidAndKeepsItsOldContents) {
    const struct {
        const char* program;
        const char* input;
        int exitCode;
    } cases[] = {{"curvefit", "2\n1 2\n1 0\n", 1}, {"funcplot", "700 300 5 5\n0 4\n", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        TemporaryFolder folder;
        const fs::path report = folder.path() / "report.html";
        WriteFile(report, "the old report");
        ProgramRun run;
        {
            const testing_support::FileSizeLimit limit(1000);
            run = testing_support::RunProgramWithArgs(c.program, c.input, {"--save", report});
        }
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.errors, std::string(c.program) + ": не удалось записать график в файл «" + report.string() +
                                  "»: файл больше допустимого размера\n");
        EXPECT_EQ(ReadFile(report), "the old report");
        EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"report.html"}));
    }
}

// The report is UTF-8 whatever the locale: under a CP866 one the line that
// explains a run-time error is written in CP866, and the report gives the
// same cause in UTF-8 (the console's, for a typed number, with the typed
// bytes that are no UTF-8 character in hex; the program's own).
TEST(SavingRun, AFailedRunsReportIsInUtf8UnderACp866Locale) {
    const TemporaryFolder locales;
    const std::string make =
        "localedef -i ru_RU -f IBM866 " + locales.path().string() + "/ru_RU.IBM866 >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "localedef cannot make ru_RU.IBM866";
    const struct {
        const char* program;
        const char* input;
        int exitCode;
        std::string explained;  // the start of the line on standard error, in CP866
        std::string cause;      // in the report
    } cases[] = {
        // "ж" typed in CP866; the quotes are not in it.
        {"curvefit", "1\n\xA6\n", 106, "curvefit: ?\xA6? - \xAD\xA5 \xE7\xA8\xE1\xAB\xAE",
         "106 (неверная или слишком длинная запись числа): «\\xA6» - не число: числа записываются так: 12, -0.5 "
         "или 1.5E-3; числа разделяются пробелами или концами строк"},
        // "шаг h = 0" in CP866.
        {"bvpsolve", "0 0 2\n1 0 0\n1 0 1\n0 1\n0\n", 200, "bvpsolve: \xE8\xA0\xA3 h = 0",
         "200 (деление на нуль): шаг h = 0: число узлов сетки (b-a)/h не определено (деление на ноль)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        TemporaryFolder folder;
        const fs::path report = folder.path() / "report.html";
        const ProgramRun run = testing_support::RunProgramWithArgs(
            c.program, c.input, {"--save", report}, 20, {"LOCPATH=" + locales.path().string(), "LC_ALL=ru_RU.IBM866"});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.errors.starts_with(c.explained)) << run.errors;
        EXPECT_EQ(testing_support::ReadReportEnding(ReadFile(report)),
                  "Выполнение прервано\nОшибка выполнения " + c.cause +
                      "\nКод завершения: " + std::to_string(c.exitCode) + ".");
    }
}

// When standard error is a terminal, a person is told where the files went,
// or that they were left as they were; redirected, it stays silent (above).
TEST(SavingRun, AtATerminalTheRunSaysWhatItSavedOrLeft) {
    TemporaryFolder folder;
    const std::string png = (folder.path() / "lab.png").string();
    const std::string csv = (folder.path() / "lab\x1b.csv").string();
    const std::string shownCsv = (folder.path() / "lab\\x1B.csv").string();
    const std::string html = (folder.path() / "lab.html").string();
    const struct {
        const char* what;
        std::string input;
        int exitCode;
        std::string said;
    } cases[] = {
        {"saved", "400 300 5 5\n0 4\n", 0,
         "сохранено: " + png + "\r\nсохранено: " + shownCsv + "\r\nсохранено: " + html + "\r\n"},
        // The report records the refusal; the other files are left.
        {"refused", "700 300 5 5\n0 4\n", 2,
         "сохранено: " + html + "\r\nфайлы --save оставлены как были: " + png + ", " + shownCsv + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::PtyScene scene;
        scene.program = "funcplot";
        scene.args = {"--save", png, "--save", csv, "--save", html};
        scene.inputPiped = true;
        scene.pipedInput = c.input;
        testing_support::PtySession session(scene);
        EXPECT_EQ(session.Finish(), c.exitCode);
        const std::string& screen = session.Screen();
        EXPECT_TRUE(screen.ends_with(c.said)) << screen;
        EXPECT_EQ(screen.find('\x1b'), screen.find("\x1b[")) << "a raw Esc of the name reached the terminal";
    }
}

TEST(SavingRun, FileNamesInMessagesShowWhatDoesNotPrintInHex) {
    TemporaryFolder folder;
    const std::string missing = (folder.path() / "missing\x1b" / "x.png").string();
    const std::string shownMissing = (folder.path() / "missing\\x1B" / "x.png").string();
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--save", "a\x1b[2J\n.txt"},
         "файл «a\\x1B[2J\\x0A.txt»: график сохраняется только в .png, .svg или .pdf, таблица - в .csv или .xlsx, "
         "отчёт - в .html"},
        {{"--save", missing}, "график нельзя записать в файл «" + shownMissing + "»: нет такой папки"},
        {{"--x\x07"}, "неизвестный аргумент «--x\\x07»"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = testing_support::RunProgramWithArgs("funcplot", "", c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.errors, "funcplot: " + c.message + "\nСправка: funcplot --help\n");
    }
}

// Runs the program with its input from a pipe: the first part, then, once
// the text has appeared on its standard output, the action and the rest of
// the input; the exit code and standard error.
ProgramRun RunWithPause(const std::string& program, const std::vector<std::string>& args, const std::string& first,
                        const std::string& awaited, const std::function<void()>& action, const std::string& rest) {
    int input[2], output[2], errors[2];
    ProgramRun run;
    if (::pipe(input) != 0 || ::pipe(output) != 0 || ::pipe(errors) != 0) return run;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(errors[1], STDERR_FILENO);
        for (int fd : {input[0], input[1], output[0], output[1], errors[0], errors[1]}) ::close(fd);
        testing_support::ExecBuiltProgram(program, args);
    }
    ::close(input[0]);
    ::close(output[1]);
    ::close(errors[1]);
    (void)!::write(input[1], first.data(), first.size());
    char buffer[4096];
    for (ssize_t got;
         run.output.find(awaited) == std::string::npos && (got = ::read(output[0], buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    action();
    (void)!::write(input[1], rest.data(), rest.size());
    ::close(input[1]);
    for (ssize_t got; (got = ::read(output[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, got);
    for (ssize_t got; (got = ::read(errors[0], buffer, sizeof buffer)) > 0;) run.errors.append(buffer, got);
    ::close(output[0]);
    ::close(errors[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// As another user (nobody), through setpriv: whether it could be done.
bool AsNobody(const std::vector<std::string>& command) {
    std::vector<std::string> words = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    words.insert(words.end(), command.begin(), command.end());
    return testing_support::RunCommand(words, "").exitCode == 0;
}

// Root saving into a folder all may write to (/tmp, say) where another user
// plants a link to a file of root's: the link is not followed, whether it
// was there at the start (the run refused before the first question) or
// planted during the dialogue (the save fails and no file is renamed).
TEST(SavingRun, ALinkAnotherUserPlantsInASharedFolderIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "the planted link needs another user: run as root";
    TemporaryFolder folder;
    ::chmod(folder.path().c_str(), 0755);
    const fs::path shared = folder.path() / "shared-dir";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    if (!AsNobody({"true"})) GTEST_SKIP() << "setpriv to another user is not permitted here";
    const fs::path victim = folder.path() / "victim";
    WriteFile(victim, "root's own");
    ::chmod(victim.c_str(), 0600);
    const fs::path chart = shared / "chart.png";
    const fs::path other = shared / "other.svg";
    const std::string reason =
        "символическая ссылка в общей папке принадлежит другому пользователю (не вам и не владельцу папки), по ней "
        "программа не переходит";
    const std::vector<std::string> args = {"--save", other.string(), "--save", chart.string()};
    const std::vector<std::string> plant = {"ln", "-s", victim.string(), chart.string()};

    ASSERT_TRUE(AsNobody(plant));
    const ProgramRun before = testing_support::RunProgramWithArgs("funcplot", kFuncplotInput, args);
    EXPECT_EQ(before.exitCode, 2);
    EXPECT_EQ(before.output, "");
    EXPECT_EQ(before.errors, "funcplot: график нельзя записать в файл «" + chart.string() + "»: " + reason +
                                 "\nСправка: funcplot --help\n");
    fs::remove(chart);

    WriteFile(other, "old svg");
    const ProgramRun during = RunWithPause(
        "funcplot", args, "400 300 7 5\n", "Wx=", [&] { AsNobody(plant); }, "0 6.28\n");
    EXPECT_EQ(during.exitCode, 1);
    EXPECT_EQ(during.errors, "funcplot: не удалось записать график в файл «" + chart.string() + "»: " + reason + "\n");
    EXPECT_EQ(ReadFile(victim), "root's own");
    EXPECT_EQ(ReadFile(other), "old svg") << "no file is renamed";
    EXPECT_TRUE(fs::is_symlink(chart));
    EXPECT_EQ(testing_support::EntriesOf(shared), (std::vector<std::string>{"chart.png", "other.svg"}));
}

TEST(SavingRun, MemoryThatRunsOutEndsWithAMessageAndCode1) {
    if (testing_support::BuiltWithAddressSanitizer()) {
        GTEST_SKIP() << "AddressSanitizer's operator new reports a failed allocation and ends the program itself";
    }
    const ProgramRun run = testing_support::RunProgram("screen_probe", "5\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "screen_probe: не хватает памяти\n");
}

}  // namespace
