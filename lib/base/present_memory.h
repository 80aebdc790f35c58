// A block of zeroed memory whose pages are made present at once, for the
// buffers that are written all over as soon as they are had (a picture's
// pixels, its PNG scanlines): one system call instead of a page fault for
// each page. Memory that cannot be had takes the program's one
// out-of-memory path, as an allocation by operator new does.
#pragma once

#include <cstddef>
#include <cstdint>

namespace base {

class PresentMemory {
public:
    explicit PresentMemory(std::size_t size);
    ~PresentMemory();
    PresentMemory(const PresentMemory&) = delete;
    PresentMemory& operator=(const PresentMemory&) = delete;

    std::uint8_t* data() const { return bytes_; }
    std::size_t size() const { return size_; }

private:
    std::uint8_t* bytes_;
    std::size_t size_;
};

}  // namespace base
