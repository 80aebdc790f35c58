// The environment as the terminal interface reads it on every platform: the
// variables, the name of the locale the character type comes from, and
// whether TERM says the terminal is dumb.
#include "terminal/terminal.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

namespace terminal {

bool VariableIsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

std::string_view CharacterLocaleName() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (VariableIsSet(name)) return std::getenv(name);
    }
    return "";
}

bool LocaleNeedsLoading(std::string_view name) {
    if (name.empty() || name == "C" || name == "POSIX") return false;
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return true;  // an alias may name any code set
    const std::string_view codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
    std::string letters;  // the code set's letters and digits, in lower case
    for (const char c : codeset) {
        if (std::isalnum(static_cast<unsigned char>(c))) letters += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return letters != "utf8";
}

bool IsDumb() {
    const char* name = std::getenv("TERM");
    return name != nullptr && std::string_view(name) == "dumb";
}

}  // namespace terminal
