// A run replayed from a saved file (--replay FILE): the file read whole,
// the record of the run found in it and checked to be this program's, and
// what the run is then fed: the record's values as piped input, and the
// options it lists.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace program {

// The most --replay reads of a file: far more than any file the programs
// save (a few tens of kilobytes), so that a device or an endless pipe is
// refused instead of filling the memory.
inline constexpr std::size_t kReplayFileLimit = std::size_t{16} << 20;

struct FileBytes {
    std::string bytes;
    std::string fault;  // why the file cannot be read (Russian, UTF-8); "" when bytes are its contents
};

// The file's contents, of at most kReplayFileLimit bytes.
FileBytes ReadReplayFile(const std::string& path);

struct ReplayPlan {
    std::string input;                 // the record's values, each on a line of its own, as piped in again
    std::vector<std::string> options;  // the options the record lists, in order (UTF-8 as they stand)
    std::string versionNote;           // when the record's version is not this one, a line saying so; else ""
    std::string fault;                 // why the file cannot be replayed (Russian, UTF-8); "" when it can
};

// What the file's contents give a replay in this program and version: a
// fault when the file holds no record, a damaged one, one of another
// program, or one without a single value.
ReplayPlan PlanReplay(std::string_view bytes, std::string_view program, std::string_view version);

}  // namespace program
