// The escape sequences that carry a number or a payload.
#include "terminal/escape_sequences.h"

namespace terminal::escape {
namespace {

// "ESC [ n final": a control sequence of one numeric parameter.
std::string ControlSequence(int parameter, char final) {
    std::string sequence{kEsc, kControlSequence};
    sequence += std::to_string(parameter);
    sequence += final;
    return sequence;
}

}  // namespace

std::string CursorUp(int rows) { return ControlSequence(rows, 'A'); }
std::string CursorDown(int rows) { return ControlSequence(rows, 'B'); }
std::string CursorToColumn(int column) { return ControlSequence(column, 'G'); }

std::string KittyImageChunk(std::string_view base64, bool first, bool more) {
    std::string chunk{kEsc, kApplicationCommand, kKittyGraphics};
    if (first) chunk += "a=T,f=100,q=2,";
    chunk += more ? "m=1;" : "m=0;";
    chunk += base64;
    chunk += kStringTerminator;
    return chunk;
}

std::string TmuxPassThrough(std::string_view sequence) {
    std::string wrapped{kEsc, kDeviceControl};
    wrapped += "tmux;";
    for (const char c : sequence) {
        if (c == kEsc) wrapped.push_back(c);
        wrapped.push_back(c);
    }
    wrapped += kStringTerminator;
    return wrapped;
}

}  // namespace terminal::escape
