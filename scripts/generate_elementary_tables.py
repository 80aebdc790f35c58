#!/usr/bin/env python3
"""Writes lib/numbers/elementary/elementary_tables.h: the tables of the
elementary functions' argument reductions, each entry's fraction floored to
11 limbs of 64 bits (704 bits, the most significant limb first), computed
with mpmath at 1000 bits (scripts/install-deps tables installs it). Run once:
scripts/generate_elementary_tables.py > lib/numbers/elementary/elementary_tables.h
The test tooling.elementary_tables checks the header against this output.
"""

import mpmath

mpmath.mp.prec = 1000
LIMBS = 11


def fraction_limbs(v):
    """The 11 limbs of floor(frac(v) 2^704), v >= 0."""
    f = int(mpmath.floor((v - mpmath.floor(v)) * mpmath.mpf(2) ** (64 * LIMBS)))
    return [(f >> (64 * (LIMBS - 1 - i))) & (2**64 - 1) for i in range(LIMBS)]


def table(name, comment, values):
    lines = [f"// {comment}", f"inline constexpr std::uint64_t {name}[{len(values)}][{LIMBS}] = {{"]
    for v in values:
        limbs = [f"0x{x:016x}" for x in fraction_limbs(v)]
        lines.append("    {" + ", ".join(limbs[:4]) + ",")
        lines.append("     " + ", ".join(limbs[4:8]) + ",")
        lines.append("     " + ", ".join(limbs[8:]) + "},")
    lines.append("};")
    return "\n".join(lines)


# ln's reciprocals, as elementary.cpp makes them: c_j = ceil(2^16 / (64 + j)) / 2^10
# for the 64ths of [1, 2), d_i = ceil(2^30 / (4096 + i)) / 2^18 for the 4096ths
# that are left.
def c(j):
    return -(-(2**16) // (64 + j))


def d(i):
    return -(-(2**30) // (4096 + i))


# The largest y1 = m c_j - 1 over each cell decides how many d_i there are.
y1_max = max(mpmath.mpf(64 + j + 1) / 64 * c(j) / 2**10 - 1 for j in range(64))
second_count = int(mpmath.floor(y1_max * 4096)) + 1
y2_max = max(mpmath.mpf(4096 + i + 1) / 4096 * d(i) / 2**18 - 1 for i in range(second_count))

print("""// The tables of the elementary functions' argument reductions, each entry's
// fraction floored to 704 bits, the most significant limb first. Made by
// scripts/generate_elementary_tables.py (mpmath at 1000 bits).
#pragma once

#include <cstdint>

namespace numbers::elementary::tables {
""")
print(f"// ln: the reductions leave y1 < {mpmath.nstr(y1_max, 6)} (so {second_count} d_i) and")
print(f"// y = m c_j d_i - 1 < {mpmath.nstr(y2_max, 6)} = 2^{mpmath.nstr(mpmath.log(y2_max, 2), 5)}.")
print(f"inline constexpr int kLnSecondCount = {second_count};")
print()
print(table("kExpSixtyFourths", "e^(j/64) - 1, j = 0 .. 44.",
            [mpmath.exp(mpmath.mpf(j) / 64) - 1 for j in range(45)]))
print()
print(table("kExpFourThousandths", "e^(i/4096) - 1, i = 0 .. 63.",
            [mpmath.exp(mpmath.mpf(i) / 4096) - 1 for i in range(64)]))
print()
print(table("kLnFirst", "-ln c_j, c_j = ceil(2^16 / (64 + j)) / 2^10, j = 0 .. 63.",
            [-mpmath.log(mpmath.mpf(c(j)) / 2**10) for j in range(64)]))
print()
print(table("kLnSecond", f"-ln d_i, d_i = ceil(2^30 / (4096 + i)) / 2^18, i = 0 .. {second_count - 1}.",
            [-mpmath.log(mpmath.mpf(d(i)) / 2**18) for i in range(second_count)]))
print()
print(table("kCosSixtyFourths", "cos(j/64), j = 1 .. 50.",
            [mpmath.cos(mpmath.mpf(j) / 64) for j in range(1, 51)]))
print()
print(table("kSinSixtyFourths", "sin(j/64), j = 1 .. 50.",
            [mpmath.sin(mpmath.mpf(j) / 64) for j in range(1, 51)]))
print()
print("}  // namespace numbers::elementary::tables")
