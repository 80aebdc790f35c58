// The record of a run that a saved file keeps, so that the problem travels
// with its chart: the program, its version, the options that change its
// results, and each question of the dialogue with the values accepted for it.
#pragma once

#include <string>
#include <vector>

namespace base {

// One question of the dialogue and what answered it.
struct DialogueAnswer {
    std::string question;             // the prompt as the dialogue showed it, UTF-8, no line end
    std::vector<std::string> values;  // each accepted value as it was typed, in order
    friend bool operator==(const DialogueAnswer&, const DialogueAnswer&) = default;
};

struct RunRecord {
    std::string program;               // the executable's name, e.g. "ivpsolve"
    std::string version;               // the program's version
    std::vector<std::string> options;  // the options that change results, e.g. "--exact"
    std::vector<DialogueAnswer> answers;
};

}  // namespace base
