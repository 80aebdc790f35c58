// Generated inputs for whole-program runs: random bytes, huge and negative
// counts, extreme and malformed numbers, empty input, very long lines and
// tokens, UTF-8 and control characters, and example dialogues with some
// answers changed. Shared by the random runs of the native programs and the
// comparison of the web edition with them.
#pragma once

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

using Generator = std::mt19937;

// One input for a program whose examples are given as their tokens.
std::string GenerateInput(Generator& random, const std::vector<std::vector<std::string>>& examples);

// The tokens of each example of examples/ whose name starts with the
// program's name and "-" ({{"1"}} when there is none).
std::vector<std::vector<std::string>> ExampleTokens(const std::string& program);

// The value of the option "--NAME=VALUE" among the arguments (removed from
// them, so that GoogleTest does not see it), or the fallback when absent.
std::string TakeOption(int& argc, char** argv, std::string_view name, std::string fallback);

// The bytes with line ends as \n and other control bytes as \xNN, cut after
// 400 bytes, for failure messages.
std::string Printable(std::string_view bytes);

}  // namespace testing_support
