// Elements found by their tags in the text, their contents unescaped; a
// document whose closing tag is missing at its end was cut short.
#include "codecs/markup_record.h"

#include <algorithm>
#include <string>
#include <vector>

#include "codecs/run_record_text.h"

namespace codecs {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view WithoutBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool StartsWithAnyCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? a + 32 : a) == (b >= 'A' && b <= 'Z' ? b + 32 : b);
           });
}

bool EndsWithAnyCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && StartsWithAnyCase(text.substr(text.size() - end.size()), end);
}

constexpr std::string_view kCutShort = "файл оборван";

}  // namespace

bool LooksLikeSvg(std::string_view text) {
    text = WithoutBlanks(text);
    return text.starts_with("<svg") || text.starts_with("<?xml");
}

bool LooksLikeHtml(std::string_view text) {
    text = WithoutBlanks(text);
    return StartsWithAnyCase(text, "<!doctype html") || StartsWithAnyCase(text, "<html");
}

FoundRecord FindSvgRecord(std::string_view svg) {
    if (!LooksLikeSvg(svg) || svg.find("<svg") == std::string_view::npos) return RecordFault("это не файл SVG");
    if (!WithoutBlanks(svg).ends_with("</svg>")) return RecordFault(std::string(kCutShort));
    std::vector<std::string_view> contents;
    for (std::size_t at = 0; (at = svg.find("<metadata", at)) != std::string_view::npos;) {
        const std::size_t tagEnd = svg.find('>', at);
        if (tagEnd == std::string_view::npos) return RecordFault(std::string(kCutShort));
        const char after = svg[at + 9];
        at = tagEnd + 1;
        if (after != '>' && !IsBlank(after)) continue;  // another element's name
        if (svg[tagEnd - 1] == '/') continue;           // <metadata/>: empty
        const std::size_t end = svg.find("</metadata>", at);
        if (end == std::string_view::npos) return RecordFault(std::string(kCutShort));
        const std::string_view content = svg.substr(at, end - at);
        if (content.starts_with(kRunRecordMarker)) contents.push_back(content);
        at = end;
    }
    return OneEscapedRecord(contents);
}

FoundRecord FindHtmlRecord(std::string_view html) {
    if (!LooksLikeHtml(html)) return RecordFault("это не файл HTML");
    if (!EndsWithAnyCase(WithoutBlanks(html), "</html>")) return RecordFault(std::string(kCutShort));
    const std::string attribute = "id=\"" + std::string(kHtmlRecordId) + "\"";
    std::vector<std::string_view> contents;
    for (std::size_t at = 0; (at = html.find(attribute, at)) != std::string_view::npos; at += attribute.size()) {
        const std::size_t tagStart = html.rfind('<', at);
        const std::size_t tagEnd = html.find('>', at);
        if (tagStart == std::string_view::npos || tagEnd == std::string_view::npos) {
            return RecordFault("запись прогона в файле испорчена: в ней разметка");
        }
        std::string_view name = html.substr(tagStart + 1, at - tagStart - 1);
        name = name.substr(0, std::min(name.find(' '), name.size()));
        const std::size_t end = html.find("</" + std::string(name) + ">", tagEnd);
        if (end == std::string_view::npos) return RecordFault(std::string(kCutShort));
        contents.push_back(html.substr(tagEnd + 1, end - tagEnd - 1));
    }
    return OneEscapedRecord(contents);
}

}  // namespace codecs
