// What the console writes again for a driver that has wiped the screen to
// show the chart on it, in-process on a scripted terminal: the notes and
// what standard output took after the dialogue's last value, each only where
// its stream is the screen, and nothing of the dialogue itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "scripted_terminal.h"

namespace {

using testing_support::ScriptedConsole;

// A note before the dialogue (as a replay's), a dialogue of two values with
// a line between them, then the results with a note among them; clearScreen
// clears the screen after the results.
void NotedDialogue(bool clearScreen) {
    console::WriteNote("запись другой версии");
    console::WriteText("Значение a=");
    console::ReadReal("a");
    console::WriteLine("Значение b:");
    console::ReadReal("b");
    console::WriteLine("итог: 1");
    console::WriteNote("последний узел короче");
    console::WriteLine("итог: 2");
    if (clearScreen) console::ClearScreen();
}

struct Again {
    std::string output;
    std::string errors;
};

// What the terminal takes from WriteLastingTextAgain after the dialogue.
Again WrittenAgain(ScriptedConsole& terminal, bool clearScreen = false) {
    Again again;
    testing_support::RunDialogue(terminal, [&] {
        NotedDialogue(clearScreen);
        const std::size_t output = terminal.output.size();
        const std::size_t errors = terminal.errors.size();
        console::WriteLastingTextAgain();
        again = {terminal.output.substr(output), terminal.errors.substr(errors)};
    });
    return again;
}

ScriptedConsole PipedAtTheScreen(bool outputIsTerminal, bool errorShownAtTerminal) {
    ScriptedConsole terminal = ScriptedConsole::Piped("1\n2\n");
    terminal.outputIsTerminal = outputIsTerminal;
    terminal.errorShownAtTerminal = errorShownAtTerminal;
    return terminal;
}

const std::string kResults = "итог: 1\nитог: 2\n";
const std::string kNotes = "probe: запись другой версии\nprobe: последний узел короче\n";

TEST(LastingText, TheNotesAndTheResultsAreWrittenAgainWhereTheyWereSeen) {
    const struct {
        const char* what;
        ScriptedConsole terminal;
        bool clearScreen;
        Again again;
    } cases[] = {
        {"piped, both streams at the terminal", PipedAtTheScreen(true, true), false, {kResults, kNotes}},
        {"typed", ScriptedConsole({{"1\r2\r"}}, 80), false, {kResults, ""}},
        {"standard error in a file", PipedAtTheScreen(true, false), false, {kResults, ""}},
        {"standard output in a file", PipedAtTheScreen(false, true), false, {"", kNotes}},
        {"the screen cleared after the results", PipedAtTheScreen(true, true), true, {"", kNotes}},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        const Again again = WrittenAgain(c.terminal, c.clearScreen);
        EXPECT_EQ(again.output, c.again.output);
        EXPECT_EQ(again.errors, c.again.errors);
    }
}

// The result followed the prompt on its row and left the cursor inside
// one; written again, it starts the row the wiped screen's cursor is on,
// and is broken from there.
TEST(LastingText, WrittenAgainTheTextIsBrokenFromTheStartOfTheRow) {
    ScriptedConsole terminal = ScriptedConsole::Piped("1\n", 20);
    terminal.outputIsTerminal = true;
    testing_support::RunDialogue(terminal, [&] {
        console::WriteText("значение h=");
        console::ReadReal("h");
        console::WriteText("один два три четыре");
        EXPECT_EQ(terminal.output, "значение h=один два\nтри четыре");
        terminal.output.clear();
        console::WriteLastingTextAgain();
        EXPECT_EQ(terminal.output, "один два три четыре");
    });
}

}  // namespace
