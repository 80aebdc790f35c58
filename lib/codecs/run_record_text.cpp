// The run record's text form: the writer, and the strict reader that takes
// back exactly what the writer makes.
#include "codecs/run_record_text.h"

#include <algorithm>
#include <vector>

#include "text/utf8.h"

namespace codecs {
namespace {

constexpr std::string_view kProgram = "#program ";
constexpr std::string_view kVersion = "#version ";
constexpr std::string_view kOption = "#option ";
constexpr std::string_view kQuestion = "#? ";

// The field on one line: each line end a space.
void AppendField(std::string& out, std::string_view field) {
    for (const char c : field) out += c == '\n' || c == '\r' ? ' ' : c;
}

void AppendLine(std::string& out, std::string_view marker, std::string_view field) {
    out += marker;
    AppendField(out, field);
    out += '\n';
}

// Whether the text is well-formed UTF-8 with no control character but LF.
bool IsCleanText(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const char32_t c = text::NextCodePoint(text, at);
        if (c < 0x20 && c != '\n') return false;
        if (c == 0x7F) return false;
        if (c == text::kReplacementCharacter && text.substr(start, at - start) != "\xEF\xBF\xBD") return false;
    }
    return true;
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

ParsedRunRecord Fault(std::size_t line, const std::string& what) {
    ParsedRunRecord parsed;
    parsed.fault = "строка " + std::to_string(line + 1) + ": " + what;
    return parsed;
}

bool IsValue(std::string_view line) {
    return !line.empty() && line[0] != '#' && line.find(' ') == std::string_view::npos;
}

}  // namespace

std::string RunRecordText(const base::RunRecord& record) {
    std::string text(kRunRecordFirstLine);
    text += '\n';
    AppendLine(text, kProgram, record.program);
    AppendLine(text, kVersion, record.version);
    for (const std::string& option : record.options) AppendLine(text, kOption, option);
    for (const base::DialogueAnswer& answer : record.answers) {
        AppendLine(text, kQuestion, answer.question);
        for (const std::string& value : answer.values) AppendLine(text, "", value);
    }
    return text;
}

std::string SoftwareName(const base::RunRecord& record) { return record.program + " (Practicum) " + record.version; }

ParsedRunRecord ParseRunRecordText(std::string_view text) {
    if (!text.starts_with(kRunRecordFirstLine)) return Fault(0, "это не запись прогона");
    if (text.back() != '\n') return Fault(Lines(text).size() - 1, "запись оборвана");
    if (!IsCleanText(text)) return Fault(0, "в записи есть управляющие символы или неверный UTF-8");
    const std::vector<std::string_view> lines = Lines(text);
    if (lines[0] != kRunRecordFirstLine) return Fault(0, "это не запись прогона");
    ParsedRunRecord parsed;
    base::RunRecord& record = parsed.record;
    std::size_t at = 1;
    auto field = [&](std::string_view marker, std::string& to) {
        if (at >= lines.size() || !lines[at].starts_with(marker) || lines[at].size() == marker.size()) return false;
        to = std::string(lines[at++].substr(marker.size()));
        return true;
    };
    if (!field(kProgram, record.program) || record.program.find(' ') != std::string::npos) {
        return Fault(at, "нет имени программы");
    }
    if (!field(kVersion, record.version)) return Fault(at, "нет версии");
    for (std::string option; field(kOption, option);) record.options.push_back(option);
    for (; at < lines.size(); ++at) {
        const std::string_view line = lines[at];
        if (line.starts_with(kQuestion)) {
            record.answers.push_back({std::string(line.substr(kQuestion.size())), {}});
        } else if (IsValue(line) && !record.answers.empty()) {
            record.answers.back().values.emplace_back(line);
        } else {
            return Fault(at, record.answers.empty() && IsValue(line) ? "значение до первого вопроса"
                                                                     : "строка не вопрос и не значение");
        }
    }
    return parsed;
}

}  // namespace codecs
