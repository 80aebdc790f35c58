// The generated inputs of the whole-program runs.
#include "random_input.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "test_files.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

int Uniform(Generator& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

// The list must not be empty, or the range would be 0 to -1. The result refers into the list, and
// an entry listed several times is drawn that much more often.
template <typename T>
const T& Pick(Generator& random, const std::vector<T>& choices) {
    return choices[static_cast<std::size_t>(Uniform(random, 0, static_cast<int>(choices.size()) - 1))];
}

// Numbers at and beyond every limit the programs meet: table and node
// counts, 16 and 32 bits, the Real range, malformed forms.
const std::vector<std::string> kExtremeTokens = {
    "0",           "-0",           "1",       "-1",        "2",          "3",          "5",          "20",
    "21",          "49",           "50",      "51",        "100",        "-50",        "601",        "640",
    "32767",       "32768",        "-32768",  "-32769",    "65535",      "65536",      "70000",      "2147483647",
    "-2147483648", "2147483648",   "$FFFF",   "$7FFF",     "$8000",      "$FFFFFFFF",  "-$1",        "1e38",
    "1.7e38",      "1.7014118e38", "-1.7e38", "1e39",      "-1e39",      "1e-38",      "2.9388e-39", "2.9e-39",
    "1e-45",       "1e4932",       "1e-4950", "1e99999",   ".",          "-.",         "5.",         ".5",
    "+.e5",        "1e",           "1,5",     "--1",       "nan",        "inf",        "0x10",       "1e-10",
    "1e10",        "1e20",         "1e30",    "1e36",      "-1e36",      "3.14159265", "6.2831853",  "-6.2831853",
    "0.1",         "0.15",         "1e-3",    "0.0000001", "123456.789", "-0.001",     "0.125",
};

// Pieces that are not numbers at all: UTF-8, control characters, escape
// sequences, bytes that are not UTF-8.
const std::vector<std::string> kStrangePieces = {
    "Ж",        "ж",    "€",    "😀",    "\xD0", "\xFF\xFE", "\x80", std::string(1, '\0'),
    "\x01",     "\x03", "\x04", "\x07", "\x08", "\x7F",     "\x1B", "\x1B[A",
    "\x1B[15~", "\r",   "\x0B", "\x0C", "\t",   "\xC2\xA0",
};

const std::vector<std::string> kSeparators = {" ", " ", " ", "\n", "\n", "\t", "\r\n", "  ", "\n\n", "\x0B", "\x01"};

std::string RandomNumberToken(Generator& random) {
    switch (Uniform(random, 0, 3)) {
        case 0: return std::to_string(Uniform(random, -60, 60));
        case 1: return std::to_string(Uniform(random, -40000, 40000));
        case 2: {
            std::ostringstream text;
            text << std::uniform_real_distribution<double>(-10, 10)(random) << 'e' << Uniform(random, -45, 45);
            return text.str();
        }
        default: {
            std::ostringstream text;
            text.precision(Uniform(random, 1, 12));
            text << std::uniform_real_distribution<double>(-100, 100)(random);
            return text.str();
        }
    }
}

// The length counts the random digits only. Half the tokens get "0." in front, so 65 digits make
// 67 characters; the others are huge whole numbers, possibly with leading zeros.
std::string LongToken(Generator& random) {
    const int length = Pick(random, std::vector<int>{65, 100, 1000, 100000});
    std::string token = Uniform(random, 0, 1) ? "0." : "";
    for (int i = 0; i < length; ++i) token += static_cast<char>('0' + Uniform(random, 0, 9));
    return token;
}

std::string AnyToken(Generator& random) {
    switch (Uniform(random, 0, 9)) {
        case 0:
        case 1:
        case 2: return Pick(random, kExtremeTokens);
        case 3: return Pick(random, kStrangePieces);
        case 4: return RandomNumberToken(random) + Pick(random, kStrangePieces);
        default: return RandomNumberToken(random);
    }
}

// Splits at any run of white space, so the example's line ends are lost and Join chooses new
// separators.
std::vector<std::string> TokensOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string token; in >> token;) tokens.push_back(token);
    return tokens;
}

// A separator also follows the last token. With plainBlanks the separators add no line end and
// nothing is drawn from the generator.
std::string Join(Generator& random, const std::vector<std::string>& tokens, bool plainBlanks) {
    std::string text;
    for (const std::string& token : tokens) text += token + (plainBlanks ? " " : Pick(random, kSeparators));
    return text;
}

// An example dialogue with a few answers changed, dropped, doubled or added.
std::string MutatedExample(Generator& random, const std::vector<std::string>& example) {
    std::vector<std::string> tokens = example;
    for (int changes = Uniform(random, 1, 4); changes > 0; --changes) {
        const std::size_t at = static_cast<std::size_t>(Uniform(random, 0, static_cast<int>(tokens.size())));
        switch (Uniform(random, 0, 4)) {
            case 0:
            case 1:
                if (at < tokens.size()) tokens[at] = AnyToken(random);
                break;
            case 2:
                if (at < tokens.size()) tokens.erase(tokens.begin() + static_cast<long>(at));
                break;
            case 3:
                if (at < tokens.size()) tokens.insert(tokens.begin() + static_cast<long>(at), tokens[at]);
                break;
            default: tokens.insert(tokens.begin() + static_cast<long>(at), AnyToken(random));
        }
    }
    return Join(random, tokens, Uniform(random, 0, 1) == 0);
}

std::string RandomBytes(Generator& random) {
    std::string bytes(static_cast<std::size_t>(Uniform(random, 1, 3000)), '\0');
    // The draw is made as int because the standard does not allow character types for
    // uniform_int_distribution.
    for (char& c : bytes) c = static_cast<char>(Uniform(random, 0, 255));
    return bytes;
}

// A count first (often at or beyond a limit), then many numbers.
std::string CountAndNumbers(Generator& random) {
    // The count is not tied to how many tokens follow: 50 may come before three numbers, so that
    // the input ends early, or 2 before a hundred.
    std::vector<std::string> tokens = {Uniform(random, 0, 1) ? Pick(random, kExtremeTokens)
                                                             : std::to_string(Uniform(random, -5, 60))};
    for (int i = Uniform(random, 0, 150); i > 0; --i) tokens.push_back(AnyToken(random));
    return Join(random, tokens, false);
}

// Very long lines: one huge token, a long run of blanks, or everything on one
// line.
std::string LongLines(Generator& random, const std::vector<std::string>& example) {
    std::vector<std::string> tokens = example;
    const std::size_t at = static_cast<std::size_t>(Uniform(random, 0, static_cast<int>(tokens.size()) - 1));
    switch (Uniform(random, 0, 2)) {
        case 0: tokens[at] = LongToken(random); return Join(random, tokens, false);
        case 1:
            tokens[at] = std::string(static_cast<std::size_t>(Uniform(random, 1000, 200000)), ' ') + tokens[at];
            return Join(random, tokens, true);
        default: return Join(random, tokens, true) + std::string(100000, 'x');
    }
}

}  // namespace

std::string GenerateInput(Generator& random, const std::vector<std::vector<std::string>>& examples) {
    const std::vector<std::string>& example = Pick(random, examples);
    switch (Uniform(random, 0, 9)) {
        case 0: return "";
        case 1: return RandomBytes(random);
        case 2:
        case 3: return CountAndNumbers(random);
        case 4: return LongLines(random, example);
        default: return MutatedExample(random, example);
    }
}

std::vector<std::vector<std::string>> ExampleTokens(const std::string& program) {
    std::vector<std::vector<std::string>> examples;
    for (const fs::directory_entry& entry : fs::directory_iterator(PRACTICUM_SOURCE_DIR "/examples")) {
        // The "-" ends the name, so a program whose name merely begins with this one is not
        // matched.
        if (!entry.path().filename().string().starts_with(program + "-")) continue;
        examples.push_back(TokensOf(ReadFile(entry.path())));
    }
    // Keeps both the list and its entry non-empty, as Pick and LongLines need.
    if (examples.empty()) examples.push_back({"1"});
    return examples;
}

std::string Printable(std::string_view bytes) {
    std::string text;
    for (const char c : bytes.substr(0, 400)) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for values
        // below 32. As unsigned they are copied unchanged, so UTF-8 text stays readable.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n') {
            text += "\\n";
        } else if (byte < 32 || byte == 127) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    return bytes.size() > 400 ? text + "... (" + std::to_string(bytes.size()) + " bytes)" : text;
}

// Kept arguments are moved down in place; kept never passes i, so no argument is overwritten
// before it is read. Of repeated options the last wins, "--NAME=" gives an empty value instead of
// the fallback, and "--NAME VALUE" without "=" is left among the arguments.
std::string TakeOption(int& argc, char** argv, std::string_view name, std::string fallback) {
    const std::string prefix = "--" + std::string(name) + "=";
    std::string value = std::move(fallback);
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with(prefix)) {
            value = argument.substr(prefix.size());
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return value;
}

}  // namespace testing_support
