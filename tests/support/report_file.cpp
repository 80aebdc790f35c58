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

// The text between the next start and end marks from at on, moving at past
// them; nothing when they are not there.
std::optional<std::string_view> Between(std::string_view html, std::string_view start, std::string_view end,
                                        std::size_t& at) {
    const std::size_t from = html.find(start, at);
    if (from == std::string_view::npos) return std::nullopt;
    const std::size_t to = html.find(end, from + start.size());
    if (to == std::string_view::npos) return std::nullopt;
    at = to + end.size();
    return html.substr(from + start.size(), to - from - start.size());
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

std::optional<std::string> ReadReportEnding(const std::string& html) {
    std::size_t at = 0;
    const auto section = Between(html, "<section aria-labelledby=\"ending\">\n", "</section>", at);
    if (!section) return std::nullopt;
    std::size_t in = 0;
    const auto heading = Between(*section, "<h2 id=\"ending\">", "</h2>", in);
    if (!heading) return std::nullopt;
    std::string lines = Unescaped(*heading);
    while (const auto paragraph = Between(*section, "<p>", "</p>", in)) lines += "\n" + Unescaped(*paragraph);
    return lines;
}

}  // namespace testing_support
