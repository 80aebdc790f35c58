// Every escape sequence the programs write to a terminal or read from one,
// listed in one place: the screen's (ECMA-48), the device attributes, the
// kitty graphics protocol's commands and tmux's pass-through; and the two
// control characters the line editor writes.
// A dumb terminal (TERM=dumb) is written no escape sequence: the console asks
// terminal::IsDumb() before each one, and the terminal image driver, which
// writes the rest, never opens there. The bell and the backspace go to every
// terminal.
#pragma once

#include <string>
#include <string_view>

namespace terminal::escape {

// Esc, and what may follow it: a control sequence (CSI: parameters, then one
// final byte), a key of the keypad (SS3 and one byte), an application
// program command (APC) or a device control string (DCS), each of these two
// ended by the string terminator (ST).
inline constexpr char kEsc = '\x1b';
inline constexpr char kControlSequence = '[';
inline constexpr char kSingleShift3 = 'O';
inline constexpr char kApplicationCommand = '_';
inline constexpr char kDeviceControl = 'P';
inline constexpr std::string_view kStringTerminator = "\x1b\\";
// Whether the byte is the final byte of a control sequence ("@" to "~").
constexpr bool IsFinalByte(int byte) { return byte >= 0x40 && byte <= 0x7E; }

// The control characters: BEL, the bell of a full line; BS, one column back,
// with which a dumb terminal is erased.
inline constexpr std::string_view kBell = "\a";
inline constexpr char kBackspace = '\b';

// The screen. CUP with no parameters (the cursor home), then ED 2 (erase
// the whole screen).
inline constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";
// ED 0: erases from the cursor to the end of the screen.
inline constexpr std::string_view kEraseBelow = "\x1b[J";
// CUU and CUD: the cursor up or down by rows (at least 1); CHA: the cursor to
// the column of the row it is on (1 is the first).
std::string CursorUp(int rows);
std::string CursorDown(int rows);
std::string CursorToColumn(int column);

// DA1, the primary device attributes request, which every terminal of this
// kind answers "ESC [ ? class ; attribute ; ... c"; attribute 4 is sixel
// graphics.
inline constexpr std::string_view kAttributesRequest = "\x1b[c";
inline constexpr char kPrivateMarker = '?';
inline constexpr char kAttributesFinal = 'c';
inline constexpr std::string_view kSixelAttribute = "4";

// The kitty graphics protocol: "ESC _ G keys ; payload ESC \", the answers
// alike. The query of a 1 x 1 RGB image (id 31, direct data), which a kitty
// terminal answers "OK" with i=31 among its keys.
inline constexpr char kKittyGraphics = 'G';
inline constexpr std::string_view kGraphicsQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
inline constexpr std::string_view kGraphicsQueryId = "i=31";
inline constexpr std::string_view kGraphicsAnswerOk = "OK";
// One chunk of a PNG (base64) transmitted and shown at the cursor with no
// answer wanted: the first carries the keys of the image, each says whether
// more follow.
std::string KittyImageChunk(std::string_view base64, bool first, bool more);
// Deletes every image shown, with no answer wanted.
inline constexpr std::string_view kKittyDeleteImages = "\x1b_Ga=d,d=A,q=2\x1b\\";

// The sequence as tmux passes it on to the terminal outside: "ESC P tmux;",
// the sequence with every Esc doubled, ST.
std::string TmuxPassThrough(std::string_view sequence);

}  // namespace terminal::escape
