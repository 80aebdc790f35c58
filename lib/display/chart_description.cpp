// The chart's text alternative from its text calls.
#include "display/chart_description.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace display {
namespace {

using raster::DrawCall;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The text with each run of blanks made one space.
std::string Squeezed(std::string_view text) {
    std::string squeezed;
    bool blank = false;
    for (const char c : text) {
        if (IsBlank(c)) {
            blank = true;
            continue;
        }
        if (blank) squeezed += ' ';
        squeezed += c;
        blank = false;
    }
    return squeezed;
}

// Skips a run of at least one digit; false when there is none.
bool SkipDigits(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at > start;
}

// A number as FormatFixed writes it: -?D+(.D+)?(E[+-]D+)?
bool IsNumber(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-') ++at;
    if (!SkipDigits(text, at)) return false;
    if (at < text.size() && text[at] == '.' && !SkipDigits(text, ++at)) return false;
    if (at < text.size() && text[at] == 'E') {
        if (++at == text.size() || (text[at] != '+' && text[at] != '-')) return false;
        if (!SkipDigits(text, ++at)) return false;
    }
    return at == text.size();
}

// A text of the chart, trimmed, at its origin.
struct Label {
    std::int16_t x = 0, y = 0;
    std::string_view text;
    bool number = false;
};

// The labels of an axis: the numbers that share their place (the row's y or
// the column's x) with another number.
template <typename Place>
std::vector<const Label*> SharingPlace(const std::vector<Label>& labels, Place place) {
    std::vector<const Label*> axis;
    for (const Label& label : labels) {
        if (!label.number) continue;
        const auto shared = std::count_if(labels.begin(), labels.end(), [&](const Label& other) {
            return other.number && place(other) == place(label);
        });
        if (shared > 1) axis.push_back(&label);
    }
    return axis;
}

// "от FIRST до LAST": the labels at the two ends of the axis, in the order
// of the given key (the first of equal keys as drawn).
template <typename Key>
std::string Range(std::vector<const Label*> axis, Key key) {
    std::stable_sort(axis.begin(), axis.end(), [&](const Label* a, const Label* b) { return key(*a) < key(*b); });
    return "от " + std::string(axis.front()->text) + " до " + std::string(axis.back()->text);
}

bool IsIn(const std::vector<const Label*>& axis, const Label& label) {
    return std::find(axis.begin(), axis.end(), &label) != axis.end();
}

std::string Sentence(std::string line) {
    if (std::string_view(".:;!?").find(line.back()) == std::string_view::npos) line += '.';
    return line;
}

}  // namespace

std::string ChartDescription(std::string_view program, const std::vector<DrawCall>& calls) {
    std::vector<Label> labels;
    for (const DrawCall& call : calls) {
        if (call.kind != DrawCall::Kind::text) continue;
        const std::string_view text = Trimmed(call.text);
        labels.push_back({call.x1, call.y1, text, IsNumber(text)});
    }
    const auto row = SharingPlace(labels, [](const Label& l) { return l.y; });
    const auto column = SharingPlace(labels, [](const Label& l) { return l.x; });
    std::string description = "График программы " + std::string(program) + ".";
    for (const Label& label : labels) {
        if (IsIn(row, label) || IsIn(column, label)) continue;
        if (label.text.empty() || label.text == "X" || label.text == "Y") continue;
        description += ' ';
        description += Sentence(Squeezed(label.text));
    }
    std::vector<std::string> axes;
    if (!row.empty()) axes.push_back("X " + Range(row, [](const Label& l) { return l.x; }));
    if (!column.empty()) axes.push_back("Y " + Range(column, [](const Label& l) { return -l.y; }));
    for (std::size_t i = 0; i < axes.size(); ++i) {
        description += (i == 0 ? " Ось " : ", ось ") + axes[i];
    }
    if (!axes.empty()) description += ".";
    return description;
}

}  // namespace display
