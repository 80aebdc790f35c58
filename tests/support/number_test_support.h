// What the number tests share: the significand's integer bit, an extended
// value's fields as text for their failure messages, and the counts of their
// random cases, which a flag of the test binary raises for longer runs.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "numbers/extended_fields.h"

namespace testing_support {

// The significand's top (integer) bit: the significand of every normal value
// has it.
inline constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

// Sign, biased exponent and significand in hexadecimal:
// "+3FFF:8000000000000000" is 1.
inline std::string FieldsText(const numbers::ExtendedFields& f) {
    char text[64];
    std::snprintf(text, sizeof text, "%c%04X:%016" PRIX64, f.negative ? '-' : '+', f.exponent, f.significand);
    return text;
}

// The value of --NAME=N among the test binary's arguments, else the fallback.
inline long CountFlag(std::string_view name, long fallback) {
    const std::string prefix = "--" + std::string(name) + "=";
    for (const std::string& argument : testing::internal::GetArgvs()) {
        if (argument.starts_with(prefix)) return std::atol(argument.c_str() + prefix.size());
    }
    return fallback;
}

}  // namespace testing_support
