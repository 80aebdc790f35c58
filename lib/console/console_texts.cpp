// The console's texts.
#include "console/console_texts.h"

#include "console/line_editor.h"
#include "numbers/real.h"

namespace console {
namespace {

// The smallest Real as the texts give it.
constexpr std::string_view kSmallestReal = "2.9E-39";

std::string Count(std::size_t n) { return std::to_string(n); }

}  // namespace

std::string RefusedTokenText(ReadStatus status, bool integer, std::string_view token) {
    std::string why;
    switch (status) {
        case ReadStatus::tooLong:
            why = integer ? " - слишком длинная запись целого числа: не более " + Count(kIntegerTokenLimit) + " знаков"
                          : " - слишком длинная запись числа: не более " + Count(kRealTokenLimit) + " знаков";
            break;
        case ReadStatus::outOfRange:
            return " - число вне допустимого диапазона: по модулю не больше " + std::string(numbers::kRealLimitText);
        default:
            if (integer) {
                why = " - не целое число: нужно целое число без точки, например 5 или -12";
            } else if (token.find(',') != std::string_view::npos) {
                why = " - не число: дробная часть отделяется точкой, а не запятой, например 1.5, -0.25 или 3E-4";
            } else {
                why = " - не число: числа записываются так: 12, -0.5 или 1.5E-3";
            }
            break;
    }
    return why + "; числа разделяются пробелами или концами строк";
}

std::string AskAgainText(std::string_view name) { return "; введите заново, начиная с " + std::string(name); }

std::string LostLineText(std::string_view name) {
    return "Строка не принята: в ней больше " + Count(kKeyboardLineLimit) +
           " байт, и лишние знаки пропали; введите числа на нескольких строках, начиная с " + std::string(name);
}

std::string StoredAsZeroText(std::string_view name, std::string_view token) {
    return std::string(name) + " = " + std::string(token) + ": по модулю меньше наименьшего числа Real (" +
           std::string(kSmallestReal) + ") и хранится как 0";
}

}  // namespace console
