// The reports' dates masked and their records read back.
#include "report_file.h"

#include <regex>
#include <string_view>
#include <utility>

namespace testing_support {
namespace {

std::string Unescaped(std::string_view text) {
    static const std::pair<std::string_view, char> kReferences[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&amp;", '&'}};
    std::string plain;
    for (std::size_t at = 0; at < text.size();) {
        bool replaced = false;
        for (const auto& [reference, c] : kReferences) {
            if (text.substr(at, reference.size()) != reference) continue;
            plain += c;
            at += reference.size();
            replaced = true;
            break;
        }
        if (!replaced) plain += text[at++];
    }
    return plain;
}

}  // namespace

std::string WithoutReportDate(const std::string& html) {
    static const std::regex kDateTime("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}");
    return std::regex_replace(html, kDateTime, "DATE");
}

std::optional<std::string> ReadReportRecord(const std::string& html) {
    constexpr std::string_view kStart = "<pre id=\"practicum-record\" hidden>";
    const std::size_t start = html.find(kStart);
    if (start == std::string::npos) return std::nullopt;
    const std::size_t from = start + kStart.size();
    const std::size_t end = html.find("</pre>", from);
    if (end == std::string::npos) return std::nullopt;
    return Unescaped(std::string_view(html).substr(from, end - from));
}

}  // namespace testing_support
