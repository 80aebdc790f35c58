// Breaking text between words at a terminal's width.
#include "text/line_breaks.h"

#include "text/text_columns.h"
#include "text/utf8.h"

namespace text {
namespace {

bool IsBlank(char c) { return c == ' '; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The bytes and columns of the character at text[at].
struct Character {
    std::size_t size = 1;
    int columns = 0;
};

Character CharacterAt(std::string_view text, std::size_t at, bool singleByte) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 32 || lead == 127) return {1, 0};
    if (singleByte || lead < 0x80) return {1, 1};
    const Utf8Sequence sequence = SequenceAt(text, at);
    if (sequence.size == 0) return {1, 1};
    return {sequence.size, CharacterColumns(sequence.value)};
}

// The columns of the word at text[at] (up to the next blank, line end or the
// end of the text).
int WordColumns(std::string_view text, std::size_t at, bool singleByte) {
    int columns = 0;
    while (at < text.size() && !IsBlank(text[at]) && !IsLineEnd(text[at])) {
        const Character character = CharacterAt(text, at, singleByte);
        columns += character.columns;
        at += character.size;
    }
    return columns;
}

}  // namespace

std::string BreakBetweenWords(std::string_view text, int column, int columns, bool singleByte) {
    std::string broken;
    broken.reserve(text.size() + 1);
    // A text written right after another (a prompt after an answer typed
    // ahead) may begin with a word that has no room left in the row: it
    // begins the next row, as a word after a blank does.
    if (column > 0 && column < columns && !text.empty() && !IsBlank(text[0]) && !IsLineEnd(text[0])) {
        const int word = WordColumns(text, 0, singleByte);
        if (word > 0 && column + word > columns) {
            broken += '\n';
            column = 0;
        }
    }
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (IsLineEnd(c)) {
            broken += c;
            column = 0;
            ++at;
            continue;
        }
        if (IsBlank(c)) {
            const int word = WordColumns(text, at + 1, singleByte);
            if (word > 0 && column > 0 && column + 1 + word > columns) {
                broken += '\n';
                column = 0;
            } else {
                broken += c;
                column = (column + 1 > columns ? 0 : column) + 1;
            }
            ++at;
            continue;
        }
        const Character character = CharacterAt(text, at, singleByte);
        broken.append(text.substr(at, character.size));
        if (character.columns > 0) column = (column + character.columns > columns ? 0 : column) + character.columns;
        at += character.size;
    }
    return broken;
}

}  // namespace text
