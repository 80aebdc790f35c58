// The command line every program shares: --help (or -h), --version, --save
// and the refusal of anything else.
#include <gtest/gtest.h>

#include <string>

#include "program_run.h"
#include "pty_session.h"
#include "test_files.h"

namespace {

using testing_support::ProgramRun;
using testing_support::RunProgramWithArgs;

ProgramRun Probe(const std::vector<std::string>& args) { return RunProgramWithArgs("console_probe", "0\n", args); }

TEST(Options, HelpAndVersionPrintAndEndWithZero) {
    const ProgramRun help = Probe({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output.rfind("Использование: console_probe [--save ФАЙЛ]... [--replay ФАЙЛ]\n", 0), 0u)
        << help.output;
    EXPECT_NE(help.output.find("Пример: printf '1\\n2.5\\n' | console_probe --save"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("Коды завершения"), std::string::npos);

    EXPECT_EQ(Probe({"-h"}).output, help.output);
    EXPECT_EQ(Probe({"--save=x.png", "-h"}).exitCode, 0);

    const ProgramRun version = Probe({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "console_probe (Practicum) " PRACTICUM_VERSION_TEXT "\n");
}

TEST(Options, AnythingElseIsRefusedWithCodeTwoNamingIt) {
    const struct {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {
        {{"--bogus"}, "«--bogus»"},
        {{"chart.png"}, "«chart.png»"},
        {{"--save"}, "--save"},
        {{"--save", "chart.txt"}, "«chart.txt»"},
        {{"--save", ".png"}, "«.png»"},
        {{"--save", ".csv"}, "«.csv»"},
        {{"--save", "table.csv.txt"}, "«table.csv.txt»"},
        {{"--save", "report.htm"}, "«report.htm»"},
        {{"--save=chart.png", "-x"}, "«-x»"},
        {{"--exact"}, "«--exact»"},  // offered only where the program has an exact solution
    };
    for (const auto& c : cases) {
        const ProgramRun run = Probe(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.named;
        EXPECT_NE(run.errors.find(c.named), std::string::npos) << run.errors;
        EXPECT_EQ(run.output, "") << "nothing of the dialogue runs";
    }
}

// At a terminal the refusals are broken between words at its width, as the
// dialogue's messages are: the words of each row are whole, those of the
// message as standard error takes it when piped.
TEST(Options, RefusalsAtANarrowTerminalAreBrokenBetweenWords) {
    constexpr int kColumns = 40;
    const std::vector<std::string> cases[] = {
        {"--an-argument-nobody-knows"},
        {"--save", "/no/such/folder/chart.png"},
        {"--replay", "no-such-saved-file.png"},
    };
    for (const auto& args : cases) {
        const std::string piped = Probe(args).errors;
        ASSERT_GT(piped.find('\n'), std::size_t{kColumns}) << piped << ": a first line longer than a row";
        testing_support::PtyScene scene;
        scene.args = args;
        scene.columns = kColumns;
        testing_support::PtySession run(scene);
        EXPECT_EQ(run.Finish(), 2) << args.front();
        EXPECT_EQ(testing_support::WordsOf(testing_support::ScreenRows(run.Screen(), scene.rows, kColumns)),
                  testing_support::WordsOf(piped))
            << run.Screen();
    }
}

// The format follows the extension in any case: a.PNG is a PNG, b.Svg an
// SVG, d.Html a report, c.Csv a table file, which a run that hands over no
// table (as the probe) does not write.
TEST(Options, SaveTakesEitherSpellingAndAnyCaseOfTheExtension) {
    const testing_support::TemporaryFolder folder;
    const std::string png = (folder.path() / "a.PNG").string();
    const std::string svg = (folder.path() / "b.Svg").string();
    const std::string csv = (folder.path() / "c.Csv").string();
    const std::string html = (folder.path() / "d.Html").string();
    const ProgramRun run =
        RunProgramWithArgs("screen_probe", "1\n", {"--save", png, "--save=" + svg, "--save", csv, "--save", html});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(testing_support::ReadFile(png).substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(testing_support::ReadFile(svg).substr(0, 5), "<svg ");
    EXPECT_EQ(testing_support::ReadFile(html).substr(0, 16), "<!DOCTYPE html>\n");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a.PNG", "b.Svg", "d.Html"}));
}

}  // namespace
