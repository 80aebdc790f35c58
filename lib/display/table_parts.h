// The columns of a table too wide for the printed page, in parts shown one
// below the other, each as wide as the text at most, the rows' own heading
// (the first column) at the start of every part.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace display {

// The parts of columns 0..widths.size()-1 of the given widths, each led by
// column 0 and the others in order, that fit the width side by side: as few
// parts as can be, the columns spread over them as evenly as they go (the
// widest part as narrow as can be); a column wider than the width with
// column 0 takes a part all the same. A table that fits is one part of all
// its columns; no columns, no parts.
std::vector<std::vector<std::size_t>> ColumnParts(std::span<const int> widths, int width);

}  // namespace display
