// Text broken between words at a terminal's width: the blank before a word
// that would cross its row's end becomes a line end, nothing else changes.
#include <gtest/gtest.h>

#include <string>

#include "text/line_breaks.h"

namespace {

TEST(BreakBetweenWords, AWordThatWouldCrossTheRowsEndBeginsTheNextRow) {
    const struct {
        const char* what;
        std::string text;
        int column, columns;
        std::string broken;
    } cases[] = {
        {"it fits", "Введите интервал [a,b]", 0, 80, "Введите интервал [a,b]"},
        {"a name stays whole", "Введите коэффициенты уравнения: P,G,F", 0, 35,
         "Введите коэффициенты уравнения:\nP,G,F"},
        {"a number stays whole", "например 5 или -12", 0, 17, "например 5 или\n-12"},
        {"the word ends on the last column", "abc de", 0, 6, "abc de"},
        {"one column short", "abc def", 0, 6, "abc\ndef"},
        {"from the cursor's column", " Z0,Z1,A1", 30, 35, "\nZ0,Z1,A1"},
        {"a row already full", " Z0", 35, 35, "\nZ0"},
        {"a blank at the start of a row stays", " abcdef", 0, 4, " abcdef"},
        {"a word longer than a row wraps on its own", "a bcdefghij k", 0, 5, "a\nbcdefghij\nk"},
        {"line ends start a row", "abcd\nef gh", 0, 5, "abcd\nef gh"},
        {"two blanks: the break at the second", "ab  cd", 0, 4, "ab \ncd"},
        {"a trailing blank stays", "Введите шаг разностной сетки h ", 0, 31, "Введите шаг разностной сетки h "},
        {"wide characters take two columns", "日本 語", 0, 6, "日本\n語"},
        {"a row wrapped before the text", "ab cd", 8, 8, "ab cd"},
        {"the first word with no room left in the row", "Введите размер", 60, 64, "\nВведите размер"},
        {"the first word ends on the last column", "abcd ef", 2, 6, "abcd\nef"},
        {"a text that begins with a blank breaks there", " ab", 5, 6, "\nab"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::BreakBetweenWords(c.text, c.column, c.columns, false), c.broken) << c.what;
    }
}

// In a CP866 locale the text is bytes of one column each: a Cyrillic letter
// is one byte there, two in UTF-8.
TEST(BreakBetweenWords, SingleByteCharactersTakeOneColumnEach) {
    const std::string word = "\x8f\xe0\xa8";  // "При" in CP866
    EXPECT_EQ(text::BreakBetweenWords(word + " " + word, 0, 7, true), word + " " + word);
    EXPECT_EQ(text::BreakBetweenWords(word + " " + word, 0, 6, true), word + "\n" + word);
}

}  // namespace
