// The display columns of characters: wide and fullwidth ones take two, at
// the edges of the ranges and on every code point the C library also knows.
#include <gtest/gtest.h>

#include <locale.h>
#include <wchar.h>

#include <ios>

#include "text/text_columns.h"

namespace {

TEST(TextColumns, WideAndFullwidthCharactersTakeTwoColumns) {
    const struct {
        char32_t c;
        int columns;
    } cases[] = {
        {U'a', 1},    {U'Ж', 1},    {U'日', 2},  {0x3000, 2},  // ideographic space
        {0xFF21, 2},  {0xFF61, 1},                             // fullwidth A; halfwidth ideographic full stop
        {0xAC00, 2},  {0xD7A4, 1},                             // the first Hangul syllable; past the last
        {0x1100, 2},  {0x1160, 1},                             // Hangul leading jamo; a vowel jamo
        {0x1F600, 2}, {0x1F321, 1},                            // an emoji; a thermometer of text width
        {0x20000, 2}, {0x303F, 1},  {0x2E7F, 1}, {0x2FFFD, 2},
        {0x3FFFD, 2},               // the ideograph planes are wide as a whole
        {0x4DBF, 2},  {0x4DC0, 1},  // the end of CJK extension A; a hexagram
        {0x3247, 2},  {0x3248, 1},  // a circled ideograph; a circled number (ambiguous)
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::CharacterColumns(c.c), c.columns) << std::hex << static_cast<unsigned>(c.c);
    }
}

// The C library's own width table, of the C.UTF-8 locale, as a second
// opinion on every code point up to the ideograph planes' end.
TEST(TextColumns, AgreeWithTheCLibraryOnEveryAssignedCodePoint) {
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    if (utf8 == locale_t{}) GTEST_SKIP() << "no C.UTF-8 locale";
    const locale_t before = uselocale(utf8);
    // The table is of Unicode 14; a C library of a later version knows wide
    // characters it does not (U+1FAF7 came with Unicode 15).
    const bool sameVersion = wcwidth(0x1FAF7) < 0;
    int disagreements = 0;
    for (char32_t c = 0xA0; sameVersion && c <= 0x3FFFF; ++c) {
        const int theirs = wcwidth(static_cast<wchar_t>(c));
        // Unassigned and combining code points (width 0 there; wide or one
        // column here) are left out, and so are two blocks the C library
        // widens although they are not East Asian Wide: the circled numbers
        // on black squares U+3248..324F (ambiguous) and the hexagrams
        // U+4DC0..4DFF (neutral).
        if (theirs <= 0 || (c >= 0x3248 && c <= 0x324F) || (c >= 0x4DC0 && c <= 0x4DFF)) continue;
        if (text::CharacterColumns(c) != theirs && ++disagreements <= 10) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << ": " << text::CharacterColumns(c)
                          << " columns, the C library says " << theirs;
        }
    }
    uselocale(before);
    freelocale(utf8);
    if (!sameVersion) GTEST_SKIP() << "the C library's width table is of a later Unicode version";
    EXPECT_EQ(disagreements, 0);
}

}  // namespace
