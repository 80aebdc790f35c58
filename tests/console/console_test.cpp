// The console with piped input, as a script or a test feeds a program: the
// prompts as written, nothing echoed, the run-time error message, and the
// CP866 output of a CP866 locale; and how a refused token is quoted back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "console/console.h"
#include "program_run.h"
#include "test_files.h"

namespace {

using testing_support::ProgramRun;
using testing_support::RunProgramWithArgs;

ProgramRun Probe(const std::string& input, const std::vector<std::string>& environment = {}) {
    return RunProgramWithArgs("console_probe", input, {}, 20, environment);
}

TEST(PipedConsole, PromptsAreWrittenAndNothingIsEchoed) {
    const ProgramRun run = Probe("2 1.5\n\n  -.5\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "Сколько чисел: n=Введите числа\n[1.50]\n[-0.50]\nконец\n");
}

TEST(PipedConsole, TheEndOfInputReadsAsZero) {
    const ProgramRun run = Probe("3 7");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "Сколько чисел: n=Введите числа\n[7.00]\n[0.00]\n[0.00]\nконец\n");
}

TEST(PipedConsole, RunTimeErrorsWriteTheirMessageAndStop) {
    const struct {
        const char* input;
        int code;
    } cases[] = {{"1 1,5\n", 106}, {"5.0\n", 106}, {"1 1e39\n", 205}, {"2 1 1e\n", 106}};
    for (const auto& c : cases) {
        const ProgramRun run = Probe(c.input);
        EXPECT_EQ(run.exitCode, c.code) << c.input;
        const std::regex message("(.|\n)*Runtime error " + std::to_string(c.code) + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\n");
        EXPECT_TRUE(std::regex_match(run.output, message)) << c.input << run.output;
        EXPECT_EQ(run.output.find("конец"), std::string::npos);
    }
}

TEST(PipedConsole, CyrillicIsWrittenInCp866UnderACp866Locale) {
    // A CP866 Russian locale made for this test alone, outside the system's.
    const testing_support::TemporaryFolder locales;
    const std::string folder = locales.path().string();
    const std::string make = "localedef -i ru_RU -f IBM866 " + folder + "/ru_RU.IBM866 >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "localedef cannot make ru_RU.IBM866";
    const ProgramRun run = Probe("0\n", {"LOCPATH=" + folder, "LC_ALL=ru_RU.IBM866"});
    EXPECT_EQ(run.exitCode, 0);
    // "Сколько чисел: n=" in CP866, then the rest likewise.
    const std::string expected = "\x91\xaa\xae\xab\xec\xaa\xae \xe7\xa8\xe1\xa5\xab: n=";
    EXPECT_EQ(run.output.substr(0, expected.size()), expected);
    EXPECT_EQ(run.output.substr(run.output.size() - 6), "\xaa\xae\xad\xa5\xe6\n");  // "конец"
}

// What prints is quoted as it is; every other byte as \xHH.
TEST(QuotedToken, ShowsWhatPrintsAndTheOtherBytesInHex) {
    const struct {
        std::string token, quoted;
    } cases[] = {
        {"!~", "«!~»"},  // the ends of visible ASCII
        {"\x1F\x7F", "«\\x1F\\x7F»"},
        {"1\xC2\x9F", "«1\\xC2\\x9F»"},  // the last C1 control
        {"1\xC2\xA0", "«1\xC2\xA0»"},    // a no-break space prints
        {"ж\xD0", "«ж\\xD0»"},           // a character cut short
        {"\xF0\x9F\x98\x80", "«\xF0\x9F\x98\x80»"},
    };
    for (const auto& c : cases) EXPECT_EQ(console::QuotedToken(c.token), c.quoted) << c.token;
}

}  // namespace
