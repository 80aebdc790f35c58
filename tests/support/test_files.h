// Files in the tests: a whole file read back, and a temporary folder with a
// name of its own, removed with everything in it when the test is done.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// The file's bytes; "" when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// A fresh folder under the system's temporary folder (made by mkdtemp, so no
// two tests running at once share it); removed on destruction.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path& path() const { return path_; }
    // The names in the folder, sorted.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
