// The error bounds of the elementary functions' evaluations, and the
// arguments whose results are known without one, each derived in
// docs/elementary-error-bounds.md from the bounds of the fixed-point steps
// (the section of each is named beside it).
// Conventions: a bound is in ulps of the evaluation's fixed-point result
// (2^-F; F = 128 for the first attempt; for the sine, at the reduced
// argument's scale) and may be larger than the error, never smaller: Settle
// trusts it to decide the rounding.
#pragma once

#include <cstdint>

namespace numbers::elementary {

// ln: LnAttempt is within 4.1, LnQuickly (the first attempt) within
// 2^29.7 + 3.01.
inline constexpr std::uint64_t kLnErrorBound = 8;
inline constexpr std::uint64_t kLnQuickErrorBound = std::uint64_t{1} << 30;
// exp: ExpAttempt is within 21.2, ExpQuickly within 2^30.61.
inline constexpr std::uint64_t kExpErrorBound = 32;
inline constexpr std::uint64_t kExpQuickErrorBound = std::uint64_t{1} << 31;
// cos and sin: QuarterTurnAttempt's cosine series is within 13.6, its sine
// series within 22.2.
inline constexpr std::uint64_t kCosErrorBound = 64;

// Shortcuts: below 2^kExpIsOneBelow in magnitude e^x rounds to 1; from
// 2^kExpRangeLimit on it overflows or rounds to +0; below 2^kCosIsOneBelow
// cos x rounds to 1, and below 2^kSinIsXBelow sin x rounds to x.
inline constexpr int kExpIsOneBelow = -66;
inline constexpr int kExpRangeLimit = 14;
inline constexpr int kCosIsOneBelow = -33;
inline constexpr int kSinIsXBelow = -33;

}  // namespace numbers::elementary
