// The replay's file and its record: read as it is (any file, a pipe too),
// the record found by its format and read strictly.
#include "program/replay.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "codecs/run_record_text.h"
#include "codecs/saved_record.h"
#include "display/file_driver.h"
#include "text/escaped.h"

namespace program {
namespace {

std::string ReadFault(int error) {
    switch (error) {
        case ENOENT: return "нет такого файла";
        case EISDIR: return "это папка, а не файл";
        default: return display::FileErrorReason(error);
    }
}

// A field of the record in a message: a character that does not print
// (a C1 control) as \xHH, as names are shown.
std::string Shown(std::string_view field) { return text::Escaped(field, false); }

// The record's values in order, each on a line, as a pipe would bring them.
std::string ValuesAsInput(const base::RunRecord& record) {
    std::string input;
    for (const base::DialogueAnswer& answer : record.answers) {
        for (const std::string& value : answer.values) input += value + '\n';
    }
    return input;
}

}  // namespace

FileBytes ReadReplayFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {"", ReadFault(errno)};
    FileBytes file;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            file = {"", ReadFault(errno)};
            break;
        }
        if (got == 0) break;
        if (file.bytes.size() + static_cast<std::size_t>(got) > kReplayFileLimit) {
            file = {"", "файл больше " + std::to_string(kReplayFileLimit >> 20) + " МБ: программы не сохраняют таких"};
            break;
        }
        file.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return file;
}

ReplayPlan PlanReplay(std::string_view bytes, std::string_view program, std::string_view version) {
    ReplayPlan plan;
    const codecs::FoundRecord found = codecs::FindSavedRecord(bytes);
    if (!found.fault.empty()) {
        plan.fault = found.fault;
        return plan;
    }
    const codecs::ParsedRunRecord parsed = codecs::ParseRunRecordText(found.text);
    const base::RunRecord& record = parsed.record;
    if (!parsed.fault.empty()) {
        plan.fault = "запись прогона испорчена: " + parsed.fault;
        return plan;
    }
    if (record.program != program) {
        plan.fault = "файл сохранён программой " + Shown(record.program) + ", а не " + std::string(program);
        return plan;
    }
    plan.input = ValuesAsInput(record);
    if (plan.input.empty()) {
        plan.fault = "в записи прогона нет ни одного значения";
        return plan;
    }
    plan.options = record.options;
    if (record.version != version) {
        plan.versionNote = "файл сохранён версией " + Shown(record.version) + ", а это версия " + std::string(version) +
                           ": результат может отличаться от сохранённого";
    }
    return plan;
}

}  // namespace program
