// Asking a terminal the graphics queries, scanning its answers, and naming
// the multiplexer around it.
#include "terminal/terminal_answers.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "terminal/escape_sequences.h"
#include "terminal/terminal.h"

namespace terminal {
namespace {

// The device attributes "ESC [ ? class ; attribute ; ... c": whether any
// attribute after the class is 4 (sixel graphics).
bool HasSixelAttribute(std::string_view parameters) {
    // The first field is the class, so it is passed over even when it is 4. Fields are compared
    // whole: "62;4;6" matches at its second field, "62;14" does not.
    bool first = true;
    while (true) {
        const std::size_t end = parameters.find(';');
        const std::string_view number = parameters.substr(0, end);
        if (!first && number == escape::kSixelAttribute) return true;
        first = false;
        // This must come before the step to the next field: npos + 1 wraps to 0, so nothing would
        // be removed and the last field would be read for ever.
        if (end == std::string_view::npos) return false;
        parameters.remove_prefix(end + 1);
    }
}

}  // namespace

void AnswerScanner::Feed(unsigned char byte) {
    switch (state_) {
        case State::text:
            if (byte == escape::kEsc) {
                sequence_.assign(1, static_cast<char>(byte));
                state_ = State::escape;
            } else {
                answers_.typed.push_back(static_cast<char>(byte));
            }
            return;
        case State::escape:
            if (byte == escape::kEsc) {  // the first Esc was a key of its own
                // The new Esc may open an answer, so the state and the one-byte sequence_ stay:
                // Esc Esc [ A gives a typed Esc, then the sequence Esc [ A.
                answers_.typed.push_back(escape::kEsc);
                return;
            }
            sequence_.push_back(static_cast<char>(byte));
            if (byte == escape::kControlSequence) {
                state_ = State::control;
            } else if (byte == escape::kApplicationCommand) {
                state_ = State::applicationCommand;
            } else {
                answers_.typed += sequence_;
                state_ = State::text;
            }
            return;
        case State::control:
            sequence_.push_back(static_cast<char>(byte));
            if (escape::IsFinalByte(byte)) EndControlSequence();
            return;
        case State::applicationCommand:
            sequence_.push_back(static_cast<char>(byte));
            if (byte == escape::kEsc) state_ = State::applicationEscape;
            return;
        case State::applicationEscape:
            sequence_.push_back(static_cast<char>(byte));
            if (byte == escape::kStringTerminator.back()) {
                EndApplicationCommand();
            } else if (byte != escape::kEsc) {
                // A repeated Esc keeps the state, since it may itself begin the terminator;
                // another byte shows that the Esc was part of the command.
                state_ = State::applicationCommand;
            }
            return;
    }
}

void AnswerScanner::EndControlSequence() {
    state_ = State::text;
    const std::string_view sequence = sequence_;
    if (sequence.size() >= 4 && sequence[2] == escape::kPrivateMarker && sequence.back() == escape::kAttributesFinal) {
        answers_.attributesAnswered = true;
        answers_.sixel = answers_.sixel || HasSixelAttribute(sequence.substr(3, sequence.size() - 4));
        return;
    }
    answers_.typed += sequence_;  // a cursor or function key
}

// "ESC _ G keys ; message ESC \": the answer to our query carries i=31.
void AnswerScanner::EndApplicationCommand() {
    state_ = State::text;
    std::string_view body = sequence_;
    // Drops the two opening and two closing bytes. The states passed on the way here guarantee at
    // least four, and exactly four leave an empty body.
    body = body.substr(2, body.size() - 4);
    if (body.empty() || body.front() != escape::kKittyGraphics) return;  // some other command: no key either
    const std::size_t separator = body.find(';');
    const std::string_view keys = body.substr(1, separator == std::string_view::npos ? body.npos : separator - 1);
    const std::string_view message = separator == std::string_view::npos ? "" : body.substr(separator + 1);
    bool ours = false;
    // The last key has no comma after it, so end is clamped to the size and start then passes it,
    // ending the loop. Whole keys are compared: i=310 is not ours.
    for (std::size_t start = 0; start <= keys.size();) {
        const std::size_t end = std::min(keys.find(',', start), keys.size());
        if (keys.substr(start, end - start) == escape::kGraphicsQueryId) ours = true;
        start = end + 1;
    }
    if (!ours) return;
    answers_.graphicsAnswered = true;
    answers_.kittyGraphics = message == escape::kGraphicsAnswerOk;
}

void AnswerScanner::Finish() {
    // The state has to be tested because sequence_ keeps its bytes after a sequence ends; without
    // the test a finished answer or key would be added to typed again.
    if (state_ != State::text) answers_.typed += sequence_;
    sequence_.clear();
    state_ = State::text;
}

bool AttributesReplyEnd::Feed(unsigned char byte) {
    if (byte == escape::kEsc) {
        state_ = State::escape;
        return false;
    }
    switch (state_) {
        case State::text: return false;
        case State::escape: state_ = byte == escape::kControlSequence ? State::control : State::text; return false;
        case State::control: state_ = byte == escape::kPrivateMarker ? State::parameters : State::text; return false;
        case State::parameters:
            if ((byte >= '0' && byte <= '9') || byte == ';') return false;
            state_ = State::text;
            return byte == escape::kAttributesFinal;
    }
    return false;
}

Multiplexer DetectMultiplexer() {
    // The variables go before TERM because tmux may run with a TERM such as "screen-256color",
    // which by name alone would give screen.
    if (VariableIsSet("TMUX")) return Multiplexer::tmux;
    if (VariableIsSet("STY")) return Multiplexer::screen;
    const char* term = std::getenv("TERM");
    const std::string_view name = term != nullptr ? term : "";
    if (name.starts_with("tmux")) return Multiplexer::tmux;
    if (name.starts_with("screen")) return Multiplexer::screen;
    return Multiplexer::none;
}

std::string Outward(Multiplexer multiplexer, std::string_view sequence) {
    return multiplexer == Multiplexer::tmux ? escape::TmuxPassThrough(sequence) : std::string(sequence);
}

namespace {

bool AnswersComplete(const TerminalAnswers& answers, Multiplexer multiplexer) {
    return answers.attributesAnswered && (multiplexer != Multiplexer::tmux || answers.graphicsAnswered);
}

}  // namespace

TerminalAnswers AskGraphicsSupport(Multiplexer multiplexer) {
    using Clock = std::chrono::steady_clock;
    ExpectAttributesReply(kLateAnswerPatienceMs);
    WriteControllingTerminal(Outward(multiplexer, escape::kGraphicsQuery) + std::string(escape::kAttributesRequest));
    AnswerScanner scanner;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
    while (!AnswersComplete(scanner.Answers(), multiplexer)) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        const int byte = ReadByte(static_cast<int>(left));
        if (byte < 0) break;
        scanner.Feed(static_cast<unsigned char>(byte));
    }
    scanner.Finish();
    if (scanner.Answers().attributesAnswered) AttributesReplyRead();
    return scanner.Answers();
}

}  // namespace terminal
