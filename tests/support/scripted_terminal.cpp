// The scripted terminals of the in-process editor and console tests.
#include "scripted_terminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "pty_session.h"
#include "terminal/terminal.h"

namespace testing_support {

int ScriptedKeyboard::ReadByte(int timeoutMs) {
    if (resumed_ && timeoutMs < 0) return Resume();
    while (current_ < 0 || at_ == bursts_[current_].bytes.size()) {
        const std::size_t next = static_cast<std::size_t>(current_ + 1);
        if (next == bursts_.size()) {
            if (timeoutMs >= 0) return terminal::kTimeout;
            if (ending == terminal::kFailed) errno = EIO;
            return ending;
        }
        const Burst& burst = bursts_[next];
        if (timeoutMs >= 0 && (burst.afterMs < 0 || timeoutMs < burst.afterMs)) return terminal::kTimeout;
        current_ = static_cast<int>(next);
        at_ = 0;
        if (burst.columns != 0) columns_ = burst.columns;
        if (burst.stoppedBefore) {
            resumed_ = true;
            if (timeoutMs < 0) return Resume();
        }
    }
    return static_cast<unsigned char>(bursts_[current_].bytes[at_++]);
}

void ScriptedKeyboard::Suspend() {
    ++suspended;
    resumed_ = jobControl;
}

int ScriptedKeyboard::Resume() {
    resumed_ = false;
    Echo(kShellWords);
    return terminal::kResumed;
}

void ScriptedKeyboard::DropTypedAhead() {
    if (current_ < 0) return;
    at_ = bursts_[current_].bytes.size();
    while (static_cast<std::size_t>(current_ + 1) < bursts_.size() && bursts_[current_ + 1].afterMs >= 0) {
        ++current_;
        at_ = bursts_[current_].bytes.size();
    }
}

namespace {

// The bytes as a terminal's output processing passes them on: each line end
// after a carriage return.
std::string WithCarriageReturns(std::string_view bytes) {
    std::string shown;
    for (const char c : bytes) {
        if (c == '\n') shown += '\r';
        shown += c;
    }
    return shown;
}

}  // namespace

void ScriptedConsole::Echo(std::string_view bytes) {
    if (EchoSharesOutput()) {
        output += bytes;
    } else {
        echo += bytes;
    }
}

void ScriptedConsole::Write(std::string_view utf8) { output += utf8; }

std::ptrdiff_t ScriptedConsole::ReadInput(char* buffer, std::size_t size) {
    const std::size_t count = std::min(size, input_.size() - inputAt_);
    std::memcpy(buffer, input_.data() + inputAt_, count);
    inputAt_ += count;
    return static_cast<std::ptrdiff_t>(count);
}

void ScriptedConsole::Break() { std::abort(); }

std::vector<std::string> ScriptedConsole::Rows(int rows) {
    return ScreenRows(WithCarriageReturns(EchoSharesOutput() || !typed_ ? output : echo), rows, Columns());
}

bool ScriptedConsole::Said(std::string_view text) const {
    std::string screen = !typed_ || !echoElsewhere ? output : echo;
    for (char& c : screen) c = c == '\n' ? ' ' : c;
    return screen.find(text) != std::string::npos;
}

std::vector<base::DialogueAnswer> Answers(std::vector<std::pair<std::string, std::vector<std::string>>> answers) {
    std::vector<base::DialogueAnswer> result;
    for (auto& [question, values] : answers) result.push_back({std::move(question), std::move(values)});
    return result;
}

}  // namespace testing_support

namespace base {

void PrintTo(const DialogueAnswer& answer, std::ostream* out) {
    *out << "{\"" << answer.question << "\":";
    for (const std::string& value : answer.values) *out << " \"" << value << "\"";
    *out << "}";
}

}  // namespace base
