// The reports' dates masked and their records read back.
#include "report_file.h"

#include <regex>
#include <string_view>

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

// The value of the attribute in the start tag; "" when it is not there.
std::string Attribute(std::string_view tag, std::string_view name) {
    const std::string start = " " + std::string(name) + "=\"";
    const std::size_t at = tag.find(start);
    if (at == std::string_view::npos) return "";
    const std::size_t from = at + start.size();
    return Unescaped(tag.substr(from, tag.find('"', from) - from));
}

}  // namespace

std::string WithoutReportDate(const std::string& html) {
    static const std::regex kDateTime("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}");
    return std::regex_replace(html, kDateTime, "DATE");
}

std::optional<ReportRecord> ReadReportRecord(const std::string& html) {
    const std::size_t start = html.find("<pre id=\"practicum-record\"");
    if (start == std::string::npos) return std::nullopt;
    const std::size_t tagEnd = html.find('>', start);
    const std::size_t end = html.find("</pre>", tagEnd);
    if (tagEnd == std::string::npos || end == std::string::npos) return std::nullopt;
    const std::string_view tag = std::string_view(html).substr(start, tagEnd - start);
    return ReportRecord{Attribute(tag, "data-program"), Attribute(tag, "data-version"),
                        Attribute(tag, "data-options"),
                        Unescaped(std::string_view(html).substr(tagEnd + 1, end - tagEnd - 1))};
}

}  // namespace testing_support
