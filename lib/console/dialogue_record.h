// The record of a dialogue as it went: each question as the dialogue showed
// it and the values accepted for it, for the saved files and the lab report
// that carry the problem with its chart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/run_record.h"

namespace console {

// Follows the text the dialogue writes and the values it accepts. A question
// is the text written since the last value was accepted, each of its lines a
// question of its own (a prompt written in pieces is one line); the values
// accepted go to the last of them. Text written after the last value (a
// refusal, a message) asks nothing and is left out.
class DialogueRecord {
public:
    void Wrote(std::string_view text) { pending_ += text; }
    void Accepted(std::string_view token);
    const std::vector<base::DialogueAnswer>& Answers() const { return answers_; }

private:
    std::string pending_;
    std::vector<base::DialogueAnswer> answers_;
};

}  // namespace console
