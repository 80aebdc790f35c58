// Pseudo-random bytes for the codecs' tests: the same bytes for a seed on
// every platform, and bytes that do not pack.
#pragma once

#include <cstddef>
#include <random>
#include <string>

inline std::string Noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}
