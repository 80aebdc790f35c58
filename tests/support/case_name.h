// Readable names of parametrised test cases: the case's own words (or its
// input) made into a name GoogleTest and ctest accept, the same in every
// build.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace testing_support {

// Letters and digits kept; "-" is "minus", "+" "plus" and "." "p" (so ".5",
// "5." and "-5" stay apart); any other run of characters is one "_".
inline std::string CaseName(std::string_view words) {
    std::string name;
    auto append = [&name](std::string_view part) {
        if (!name.empty() && name.back() == '_' && part == "_") return;
        name += part;
    };
    for (const char c : words) {
        const bool asciiAlnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (asciiAlnum) {
            name += c;
        } else if (c == '-') {
            append("minus");
        } else if (c == '+') {
            append("plus");
        } else if (c == '.') {
            append("p");
        } else {
            append("_");
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    while (!name.empty() && name.front() == '_') name.erase(0, 1);
    return name.empty() ? "empty" : name;
}

// The name generator of cases that say what they are in their field what:
// INSTANTIATE_TEST_SUITE_P(Cases, Suite, Values(...), NamedByWhat()).
struct NamedByWhat {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return CaseName(info.param.what);
    }
};

}  // namespace testing_support
